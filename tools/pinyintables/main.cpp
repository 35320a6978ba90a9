// Writes the syllable list and the GBK-to-syllable index of the pinyin initials unit.
//
//   bzcat /usr/share/unicode/Unihan_Readings.txt.bz2 | kw_pinyintables > uKwPyCodeData.inc
//
// Each GBK double-byte code (lead 0x81..0xFE, trail 0x40..0xFE) is converted with iconv; a
// code that gives one character with a kMandarin reading gets that reading's first syllable,
// tone marks stripped and u-diaeresis written v, mapped onto the syllable list below. The
// index is written as two characters of a 64-letter alphabet per entry so that the checked-in
// file stays small; the unit decodes it at compile time.
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

// The syllables in table order, numbered from 1. The stored spelling decides the case of the
// output; entry 394 is empty and the additions follow it.
const char* const kSyllables[] = {
    "A",     "Ai",     "An",    "ang",   "Ao",    "Ba",    "Bai",    "Ban",   "Bang",  "Bao",    "Bei",  "Ben",
    "Beng",  "Bi",     "Bian",  "Biao",  "Bie",   "Bin",   "Bing",   "Bo",    "Bu",    "Ca",     "Cai",  "Can",
    "Cang",  "Cao",    "Ce",    "Ceng",  "Cha",   "Chai",  "Chan",   "Chang", "Chao",  "Che",    "Chen", "Cheng",
    "Chi",   "Chong",  "Chou",  "Chu",   "Chuai", "Chuan", "Chuang", "Chui",  "Chun",  "Chuo",   "Ci",   "Cong",
    "Cou",   "Cu",     "Cuan",  "Cui",   "Cun",   "Cuo",   "Da",     "Dai",   "Dan",   "Dang",   "Dao",  "De",
    "Deng",  "Di",     "Dian",  "Diao",  "Die",   "Ding",  "Diu",    "Dong",  "Dou",   "Du",     "Duan", "Dui",
    "Dun",   "Duo",    "e",     "en",    "er",    "Fa",    "Fan",    "Fang",  "Fei",   "Fen",    "Feng", "Fo",
    "Fou",   "Fu",     "Ga",    "Gai",   "Gan",   "Gang",  "Gao",    "Ge",    "Gei",   "Gen",    "Geng", "Gong",
    "Gou",   "Gu",     "Gua",   "Guai",  "Guan",  "Guang", "Gui",    "Gun",   "Guo",   "Ha",     "Hai",  "Han",
    "Hang",  "Hao",    "He",    "Hei",   "Hen",   "Heng",  "Hong",   "Hou",   "Hu",    "Hua",    "Huai", "Huan",
    "Huang", "Hui",    "Hun",   "Huo",   "ji",    "Jia",   "Jian",   "Jiang", "Jiao",  "Jie",    "Jin",  "Jing",
    "Jiong", "Jiu",    "Ju",    "Juan",  "Jue",   "Jun",   "Ka",     "Kai",   "Kan",   "Kang",   "Kao",  "Ke",
    "Ken",   "Keng",   "Kong",  "Kou",   "Ku",    "Kua",   "Kuai",   "Kuan",  "Kuang", "Kui",    "Kun",  "Kuo",
    "La",    "Lai",    "Lan",   "Lang",  "Lao",   "Le",    "Lei",    "Leng",  "Li",    "Lia",    "Lian", "Liang",
    "Liao",  "Lie",    "Lin",   "Ling",  "Liu",   "Long",  "Lou",    "Lu",    "Luan",  "Lue",    "Lun",  "Luo",
    "Ma",    "Mai",    "Man",   "Mang",  "Mao",   "Mei",   "Men",    "Meng",  "Mi",    "Mian",   "Miao", "Mie",
    "Min",   "Ming",   "Miu",   "Mo",    "Mou",   "Mu",    "Na",     "Nai",   "Nan",   "Nang",   "Nao",  "Ne",
    "Nei",   "Nen",    "Neng",  "Ni",    "Nian",  "Niang", "Niao",   "Nie",   "Nin",   "Ning",   "Niu",  "Nong",
    "Nu",    "Nuan",   "Nue",   "Nuo",   "o",     "ou",    "Pa",     "Pai",   "Pan",   "Pang",   "Pao",  "Pei",
    "Pen",   "Peng",   "Pi",    "Pian",  "Piao",  "Pie",   "Pin",    "Ping",  "Po",    "Pou",    "Pu",   "Qi",
    "Qia",   "Qian",   "Qiang", "qiao",  "Qie",   "Qin",   "Qing",   "Qiong", "Qiu",   "Qu",     "Quan", "Que",
    "Qun",   "Ran",    "Rang",  "Rao",   "Re",    "Ren",   "Reng",   "Ri",    "Rong",  "Rou",    "Ru",   "Ruan",
    "Rui",   "Run",    "Ruo",   "Sa",    "Sai",   "San",   "Sang",   "Sao",   "Se",    "Sen",    "Seng", "Sha",
    "Shai",  "Shan",   "Shang", "Shao",  "She",   "Shen",  "Sheng",  "Shi",   "Shou",  "Shu",    "Shua", "Shuai",
    "Shuan", "Shuang", "Shui",  "Shun",  "Shuo",  "Si",    "Song",   "Sou",   "Su",    "Suan",   "Sui",  "Sun",
    "Suo",   "Ta",     "Tai",   "Tan",   "Tang",  "Tao",   "Te",     "Teng",  "Ti",    "Tian",   "Tiao", "Tie",
    "Ting",  "Tong",   "Tou",   "Tu",    "Tuan",  "Tui",   "Tun",    "Tuo",   "Wa",    "Wai",    "Wan",  "Wang",
    "Wei",   "Wen",    "Weng",  "Wo",    "Wu",    "Xi",    "Xia",    "Xian",  "Xiang", "Xiao",   "Xie",  "Xin",
    "Xing",  "Xiong",  "Xiu",   "Xu",    "Xuan",  "Xue",   "Xun",    "Ya",    "Yan",   "Yang",   "yao",  "Ye",
    "Yi",    "Yin",    "Ying",  "Yong",  "You",   "Yu",    "Yuan",   "Yue",   "Yun",   "Za",     "Zai",  "Zan",
    "Zang",  "Zao",    "Ze",    "Zei",   "Zen",   "Zeng",  "Zha",    "Zhai",  "Zhan",  "Zhang",  "Zhao", "Zhe",
    "Zhen",  "Zheng",  "Zhi",   "Zhong", "Zhou",  "Zhu",   "Zhua",   "Zhuai", "Zhuan", "Zhuang", "Zhui", "Zhun",
    "Zhuo",  "Zi",     "Zong",  "Zou",   "Zu",    "Zuan",  "Zui",    "Zun",   "Zuo",   "",       "ei",   "m",
    "n",     "Dia",    "Cen",   "Nou",   "jv",    "qv",    "xv",     "lv",    "nv",
};
constexpr int kSyllableCount = sizeof(kSyllables) / sizeof(kSyllables[0]);
static_assert(kSyllableCount == 405);

// Readings the list spells differently or lacks, sent to the nearest syllable with the same
// initial.
const std::map<std::string, std::string> kMisfits = {
    {"lve", "lue"}, {"nve", "nue"}, {"hm", "m"},    {"hng", "n"},    {"ng", "n"},   {"lo", "luo"}, {"shei", "shui"},
    {"eng", "en"},  {"rua", "ruo"}, {"fiao", "fu"}, {"yo", "you"},   {"me", "mo"},  {"den", "de"}, {"chua", "chuo"},
    {"kei", "ke"},  {"nun", "nu"},  {"dei", "de"},  {"zhei", "zhe"}, {"tei", "te"}, {"pia", "pa"}, {"cei", "ce"},
};

std::string Lower(std::string S) {
  for (char& c : S)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return S;
}

// Appends the letter a tone-marked vowel stands for; false for a code point it does not know.
bool BaseLetter(char32_t C, std::string& Out) {
  struct TMark {
    char32_t From;
    char To;
  };
  static const TMark kMarks[] = {
      {0xE0, 'a'},  {0xE1, 'a'},   {0x101, 'a'},  {0x1CE, 'a'}, {0xE8, 'e'},  {0xE9, 'e'},  {0x113, 'e'}, {0x11B, 'e'},
      {0xEA, 'e'},  {0x1EBF, 'e'}, {0x1EC1, 'e'}, {0xEC, 'i'},  {0xED, 'i'},  {0x12B, 'i'}, {0x1D0, 'i'}, {0xF2, 'o'},
      {0xF3, 'o'},  {0x14D, 'o'},  {0x1D2, 'o'},  {0xF9, 'u'},  {0xFA, 'u'},  {0x16B, 'u'}, {0x1D4, 'u'}, {0xFC, 'v'},
      {0x1D6, 'v'}, {0x1D8, 'v'},  {0x1DA, 'v'},  {0x1DC, 'v'}, {0x144, 'n'}, {0x148, 'n'}, {0x1F9, 'n'}, {0x1E3F, 'm'},
  };
  if (C < 0x80) {
    Out += char(C);
    return true;
  }
  if (C >= 0x300 && C <= 0x36F) return true;  // a combining tone mark
  for (const TMark& m : kMarks)
    if (m.From == C) {
      Out += m.To;
      return true;
    }
  return false;
}

char32_t NextUtf8(const std::string& S, std::size_t& I) {
  const auto b = static_cast<unsigned char>(S[I++]);
  if (b < 0x80) return b;
  const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
  char32_t c = b & (0x3F >> extra);
  for (int k = 0; k < extra && I < S.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(S[I++]) & 0x3F);
  return c;
}

// The character one GBK code stands for, or 0.
char32_t GbkChar(iconv_t Cd, unsigned Lead, unsigned Trail) {
  char in[2] = {char(Lead), char(Trail)};
  char32_t out[2] = {};
  char* ip = in;
  char* op = reinterpret_cast<char*>(out);
  std::size_t il = 2, ol = sizeof(out);
  iconv(Cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(Cd, &ip, &il, &op, &ol) == std::size_t(-1) || il != 0 || ol != sizeof(out) - 4) return 0;
  return out[0];
}

}  // namespace

int main() {
  std::map<std::string, int> number;
  for (int i = 0; i < kSyllableCount; ++i)
    if (*kSyllables[i]) number.emplace(Lower(kSyllables[i]), i + 1);

  // kMandarin readings: "U+4E00<TAB>kMandarin<TAB>yī".
  std::map<char32_t, std::string> reading;
  std::string line;
  while (std::getline(std::cin, line)) {
    const std::size_t t1 = line.find('\t');
    if (line.rfind("U+", 0) != 0 || t1 == std::string::npos) continue;
    const std::size_t t2 = line.find('\t', t1 + 1);
    if (t2 == std::string::npos || line.compare(t1 + 1, t2 - t1 - 1, "kMandarin") != 0) continue;
    const char32_t cp = char32_t(std::stoul(line.substr(2, t1 - 2), nullptr, 16));
    std::string first = line.substr(t2 + 1);
    first = first.substr(0, first.find(' '));
    std::string plain;
    for (std::size_t i = 0; i < first.size();) {
      const char32_t c = NextUtf8(first, i);
      if (!BaseLetter(c, plain)) {
        std::fprintf(stderr, "kw_pinyintables: unknown letter U+%04X in the reading of U+%04X\n", unsigned(c),
                     unsigned(cp));
        return 1;
      }
    }
    reading[cp] = Lower(plain);
  }
  if (reading.empty()) {
    std::fprintf(stderr, "kw_pinyintables: no kMandarin readings on standard input\n");
    return 1;
  }

  iconv_t cd = iconv_open("UTF-32LE", "GBK");
  if (cd == iconv_t(-1)) {
    std::perror("kw_pinyintables: iconv_open GBK");
    return 1;
  }
  std::vector<std::uint16_t> index;
  int known = 0;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      std::uint16_t k = 0;
      const char32_t ch = trail == 0x7F ? 0 : GbkChar(cd, lead, trail);
      auto r = ch ? reading.find(ch) : reading.end();
      if (r != reading.end()) {
        std::string s = r->second;
        if (auto m = kMisfits.find(s); m != kMisfits.end()) s = m->second;
        auto n = number.find(s);
        if (n == number.end()) {
          std::fprintf(stderr, "kw_pinyintables: no syllable for the reading '%s' of U+%04X\n", s.c_str(),
                       unsigned(ch));
          return 1;
        }
        k = std::uint16_t(n->second);
        ++known;
      }
      index.push_back(k);
    }
  iconv_close(cd);

  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/";
  std::printf("// Generated by tools/pinyintables from Unihan_Readings.txt (kMandarin); do not edit.\n");
  std::printf("// %d of %zu GBK codes have a reading.\n\n", known, index.size());
  std::printf("inline constexpr int kPyMusicCodeCount = %d;\n", kSyllableCount);
  std::printf("inline constexpr const char* kPySyllables[kPyMusicCodeCount] = {\n");
  for (int i = 0; i < kSyllableCount; ++i)
    std::printf("%s\"%s\",%s", i % 12 ? " " : "    ", kSyllables[i], i % 12 == 11 ? "\n" : "");
  std::printf("\n};\n\n");
  std::printf("// Two letters of \"%s\" per GBK code, high six bits first.\n", kDigits);
  std::printf("inline constexpr int kPyCodeIndexCount = %zu;\n", index.size());
  std::printf("inline constexpr char kPyCodeIndexText[] =\n");
  for (std::size_t i = 0; i < index.size(); ++i) {
    if (i % 48 == 0) std::printf("    \"");
    std::printf("%c%c", kDigits[index[i] >> 6], kDigits[index[i] & 63]);
    if (i % 48 == 47 || i + 1 == index.size()) std::printf("\"\n");
  }
  std::printf("    ;\n");
  return 0;
}
