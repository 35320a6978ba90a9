// The include graph keeps the layering of the tree: each platform layer includes only the
// layers under it, drivers stand on the platform, the skin package on the platform alone, and
// no include cycle runs between units of two folders of the skin package.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path SourceRoot() { return fs::weakly_canonical(fs::path(KW_TEST_DATA_DIR) / ".." / ".."); }

struct TInclude {
  std::string From;  // including file, relative to the root
  std::string To;    // included file, relative to the root
  int Line;
};

// Quoted includes of one file, resolved against the root and then the file's own folder;
// system headers and files outside the tree are not ours to check.
void ScanFile(const fs::path& Root, const fs::path& File, std::vector<TInclude>& Out) {
  std::ifstream In(File);
  std::string Text;
  int LineNo = 0;
  const std::string Rel = fs::relative(File, Root).generic_string();
  while (std::getline(In, Text)) {
    ++LineNo;
    std::size_t P = Text.find_first_not_of(" \t");
    if (P == std::string::npos || Text[P] != '#') continue;
    P = Text.find_first_not_of(" \t", P + 1);
    if (P == std::string::npos || Text.compare(P, 7, "include") != 0) continue;
    const std::size_t Open = Text.find('"', P);
    if (Open == std::string::npos) continue;
    const std::size_t Close = Text.find('"', Open + 1);
    if (Close == std::string::npos) continue;
    const std::string Name = Text.substr(Open + 1, Close - Open - 1);
    fs::path Target = Root / Name;
    if (!fs::exists(Target)) Target = File.parent_path() / Name;
    if (!fs::exists(Target)) continue;
    Out.push_back({Rel, fs::relative(fs::weakly_canonical(Target), Root).generic_string(), LineNo});
  }
}

std::vector<TInclude> ScanTree(const fs::path& Root, const std::vector<std::string>& Dirs) {
  std::vector<TInclude> Out;
  for (const std::string& Dir : Dirs) {
    if (!fs::exists(Root / Dir)) continue;
    for (const auto& Entry : fs::recursive_directory_iterator(Root / Dir)) {
      if (!Entry.is_regular_file()) continue;
      const std::string Ext = Entry.path().extension().string();
      if (Ext == ".h" || Ext == ".cpp" || Ext == ".inc") ScanFile(Root, Entry.path(), Out);
    }
  }
  std::sort(Out.begin(), Out.end(),
            [](const TInclude& A, const TInclude& B) { return std::tie(A.From, A.Line) < std::tie(B.From, B.Line); });
  return Out;
}

// The layer a file belongs to: "platform/gfx", "drivers/x11", "src" or "" (not checked).
std::string LayerOf(const std::string& Path) {
  auto Second = [&](const std::string& Top) {
    const std::size_t Slash = Path.find('/', Top.size() + 1);
    return Slash == std::string::npos ? std::string() : Path.substr(0, Slash);
  };
  if (Path.rfind("platform/", 0) == 0) return Second("platform");
  if (Path.rfind("drivers/", 0) == 0) return Second("drivers");
  if (Path.rfind("src/", 0) == 0) return "src";
  return "";
}

const std::map<std::string, std::set<std::string>>& AllowedBelow() {
  static const std::set<std::string> Platform = {"platform/rtl",  "platform/classes", "platform/gfx", "platform/codecs",
                                                 "platform/text", "platform/win",     "platform/vcl"};
  static const std::map<std::string, std::set<std::string>> Allowed = {
      {"platform/rtl", {}},
      {"platform/classes", {"platform/rtl"}},
      {"platform/gfx", {"platform/rtl", "platform/classes"}},
      {"platform/codecs", {"platform/rtl", "platform/classes", "platform/gfx"}},
      {"platform/text", {"platform/rtl", "platform/classes", "platform/gfx"}},
      // The window system draws text but decodes no images.
      {"platform/win", {"platform/rtl", "platform/classes", "platform/gfx", "platform/text"}},
      {"platform/vcl",
       {"platform/rtl", "platform/classes", "platform/gfx", "platform/codecs", "platform/text", "platform/win"}},
      {"drivers/headless", Platform},
      {"drivers/x11", Platform},
      {"drivers/select",
       [] {
         std::set<std::string> S = Platform;
         S.insert({"drivers/headless", "drivers/x11"});
         return S;
       }()},
      {"src", Platform},
  };
  return Allowed;
}

// Units of the skin package: a .h/.cpp pair (and its .inc data) is one node, named by folder and stem.
std::string UnitOf(const std::string& Path) {
  const fs::path P(Path);
  return (P.parent_path() / P.stem()).generic_string();
}

std::string FolderOf(const std::string& Unit) { return fs::path(Unit).parent_path().generic_string(); }

// Strongly connected components (Tarjan) of the unit graph.
std::vector<std::vector<std::string>> Components(const std::map<std::string, std::set<std::string>>& Graph) {
  std::map<std::string, int> Index, Low;
  std::set<std::string> OnStack;
  std::vector<std::string> Stack;
  std::vector<std::vector<std::string>> Out;
  int Next = 0;
  std::function<void(const std::string&)> Visit = [&](const std::string& V) {
    Index[V] = Low[V] = Next++;
    Stack.push_back(V);
    OnStack.insert(V);
    if (auto It = Graph.find(V); It != Graph.end()) {
      for (const std::string& W : It->second) {
        if (!Index.count(W)) {
          Visit(W);
          Low[V] = std::min(Low[V], Low[W]);
        } else if (OnStack.count(W)) {
          Low[V] = std::min(Low[V], Index[W]);
        }
      }
    }
    if (Low[V] == Index[V]) {
      std::vector<std::string> Comp;
      std::string W;
      do {
        W = Stack.back();
        Stack.pop_back();
        OnStack.erase(W);
        Comp.push_back(W);
      } while (W != V);
      Out.push_back(Comp);
    }
  };
  for (const auto& [V, _] : Graph)
    if (!Index.count(V)) Visit(V);
  return Out;
}

// A shortest path From -> ... -> From inside one component, to show where a cycle closes.
std::string CycleThrough(const std::map<std::string, std::set<std::string>>& Graph, const std::set<std::string>& Comp,
                         const std::string& From) {
  std::map<std::string, std::string> Prev;
  std::vector<std::string> Queue{From};
  for (std::size_t I = 0; I < Queue.size(); ++I) {
    const std::string V = Queue[I];
    for (const std::string& W : Graph.at(V)) {
      if (!Comp.count(W)) continue;
      if (W == From) {
        std::vector<std::string> Path{From};
        for (std::string U = V; U != From; U = Prev[U]) Path.push_back(U);
        Path.push_back(From);
        std::reverse(Path.begin() + 1, Path.end() - 1);
        std::ostringstream S;
        for (std::size_t K = 0; K < Path.size(); ++K) S << (K ? " -> " : "") << Path[K];
        return S.str();
      }
      if (!Prev.count(W)) {
        Prev[W] = V;
        Queue.push_back(W);
      }
    }
  }
  return From;
}

// Every include of platform/, drivers/ and src/ that goes up a layer or sideways.
std::vector<std::string> LayerViolations(const fs::path& Root) {
  std::vector<std::string> Violations;
  for (const TInclude& I : ScanTree(Root, {"platform", "drivers", "src"})) {
    const std::string From = LayerOf(I.From), To = LayerOf(I.To);
    if (From.empty() || From == To) continue;
    const auto It = AllowedBelow().find(From);
    if (It == AllowedBelow().end()) {
      Violations.push_back(I.From + ": layer " + From + " is not in the layer table");
      continue;
    }
    if (!It->second.count(To))
      Violations.push_back(I.From + ":" + std::to_string(I.Line) + " includes " + I.To + " (" + From + " may not use " +
                           (To.empty() ? I.To : To) + ")");
  }
  return Violations;
}

// One line per include cycle that runs through units of two or more folders of src/.
std::vector<std::string> FolderCycles(const fs::path& Root) {
  std::map<std::string, std::set<std::string>> Graph;
  for (const TInclude& I : ScanTree(Root, {"src"})) {
    if (LayerOf(I.To) != "src") continue;
    const std::string From = UnitOf(I.From), To = UnitOf(I.To);
    Graph[From];
    Graph[To];
    if (From != To) Graph[From].insert(To);
  }
  std::vector<std::string> Cycles;
  for (const auto& Comp : Components(Graph)) {
    std::set<std::string> Folders;
    for (const std::string& U : Comp) Folders.insert(FolderOf(U));
    if (Folders.size() < 2) continue;
    const std::set<std::string> Members(Comp.begin(), Comp.end());
    Cycles.push_back(CycleThrough(Graph, Members, *Members.begin()));
  }
  return Cycles;
}

// A throw-away tree of a few files, removed again when the test ends.
class TFixtureTree {
 public:
  TFixtureTree() : FRoot(fs::temp_directory_path() / ("kw-layers-" + std::to_string(::getpid()))) {
    fs::remove_all(FRoot);
  }
  ~TFixtureTree() { fs::remove_all(FRoot); }
  void Write(const std::string& Path, const std::string& Text) {
    fs::create_directories((FRoot / Path).parent_path());
    std::ofstream(FRoot / Path) << Text;
  }
  const fs::path& Root() const { return FRoot; }

 private:
  fs::path FRoot;
};

TEST(IncludeLayers, TheTreeKeepsItsLayers) {
  const fs::path Root = SourceRoot();
  ASSERT_TRUE(fs::exists(Root / "platform" / "rtl")) << Root;
  for (const std::string& V : LayerViolations(Root)) ADD_FAILURE() << V;
}

TEST(IncludeLayers, TheTreeHasNoCycleAcrossFolders) {
  for (const std::string& C : FolderCycles(SourceRoot())) ADD_FAILURE() << "include cycle across folders: " << C;
}

TEST(IncludeLayers, UpwardAndSidewaysIncludesAreReported) {
  TFixtureTree Tree;
  Tree.Write("platform/rtl/A.h", "#pragma once\n");
  Tree.Write("platform/gfx/B.h", "#include \"platform/rtl/A.h\"\n");
  Tree.Write("platform/text/T.h", "#include \"platform/codecs/C.h\"\n");  // sideways
  Tree.Write("platform/codecs/C.h", "#include \"platform/gfx/B.h\"\n");
  Tree.Write("platform/win/W.cpp", "  #  include \"platform/vcl/V.h\"\n");        // up, odd spacing
  Tree.Write("platform/vcl/V.h", "#include <vector>\n#include \"src/x/U.h\"\n");  // into the package
  Tree.Write("src/x/U.h", "#include \"drivers/headless/D.h\"\n");                 // the package on a driver
  Tree.Write("drivers/headless/D.h", "#include \"platform/vcl/V.h\"\n");
  const auto V = LayerViolations(Tree.Root());
  const std::vector<std::string> Want = {
      "platform/text/T.h:1 includes platform/codecs/C.h",
      "platform/vcl/V.h:2 includes src/x/U.h",
      "platform/win/W.cpp:1 includes platform/vcl/V.h",
      "src/x/U.h:1 includes drivers/headless/D.h",
  };
  ASSERT_EQ(V.size(), Want.size()) << ::testing::PrintToString(V);
  for (std::size_t I = 0; I < Want.size(); ++I) EXPECT_EQ(V[I].rfind(Want[I], 0), 0u) << V[I];
}

TEST(IncludeLayers, CyclesAcrossFoldersAreReportedAndMutualUseInOneFolderIsNot) {
  TFixtureTree Tree;
  // A control and its form use each other inside one folder: allowed.
  Tree.Write("src/controls/uA.h", "#include \"src/controls/uB.h\"\n");
  Tree.Write("src/controls/uB.cpp", "#include \"src/controls/uA.h\"\n");
  Tree.Write("src/controls/uB.h", "\n");
  // resources -> framework -> resources, closed through a .cpp: a cycle.
  Tree.Write("src/resources/uComm.h", "\n");
  Tree.Write("src/resources/uComm.cpp", "#include \"src/framework/uCtrls.h\"\n");
  Tree.Write("src/framework/uCtrls.h", "#include \"src/resources/uComm.h\"\n");
  const auto C = FolderCycles(Tree.Root());
  ASSERT_EQ(C.size(), 1u) << ::testing::PrintToString(C);
  EXPECT_NE(C[0].find("src/framework/uCtrls"), std::string::npos) << C[0];
  EXPECT_NE(C[0].find("src/resources/uComm"), std::string::npos) << C[0];
}

}  // namespace
