#pragma once
// Exceptions with fixed message texts, Format, and the string helpers every layer uses.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kw {

// Root of the error hierarchy; Message() carries the fixed text, already formatted.
class Exception : public std::exception {
 public:
  explicit Exception(std::string Msg) : FMessage(std::move(Msg)) {}
  const char* what() const noexcept override { return FMessage.c_str(); }
  const std::string& Message() const { return FMessage; }

 private:
  std::string FMessage;
};

#define KW_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {             \
   public:                               \
    using Base::Base;                    \
  };

KW_DECLARE_EXCEPTION(EAbort, Exception)
KW_DECLARE_EXCEPTION(EConvertError, Exception)
KW_DECLARE_EXCEPTION(EInvalidArgument, Exception)
KW_DECLARE_EXCEPTION(EInvalidOperation, Exception)
KW_DECLARE_EXCEPTION(EInvalidPointer, Exception)
KW_DECLARE_EXCEPTION(EListError, Exception)
KW_DECLARE_EXCEPTION(EOutOfResources, Exception)
KW_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
KW_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)
KW_DECLARE_EXCEPTION(EStreamError, Exception)
KW_DECLARE_EXCEPTION(EFOpenError, EStreamError)
KW_DECLARE_EXCEPTION(EFCreateError, EStreamError)
KW_DECLARE_EXCEPTION(EReadError, EStreamError)
KW_DECLARE_EXCEPTION(EWriteError, EStreamError)
KW_DECLARE_EXCEPTION(EInOutError, Exception)
KW_DECLARE_EXCEPTION(EOSError, Exception)

// One argument of Format: integers, floats, strings and pointers.
using TVarRec = std::variant<std::int64_t, std::uint64_t, double, std::string, const void*>;

template <typename T>
TVarRec MakeVarRec(const T& V) {
  if constexpr (std::is_same_v<T, bool>) return std::int64_t{V};
  else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) return std::int64_t{V};
  else if constexpr (std::is_integral_v<T>) return std::uint64_t{V};
  else if constexpr (std::is_enum_v<T>) return std::int64_t(V);
  else if constexpr (std::is_floating_point_v<T>) return double{V};
  else if constexpr (std::is_convertible_v<T, std::string_view>) return std::string(std::string_view(V));
  else return static_cast<const void*>(V);
}

// Delphi-style Format: %s %d %u %x %X %f %e %g %n %p %%, with [-][width][.prec];
// a mismatched or missing argument raises EConvertError.
std::string FormatV(std::string_view Fmt, const std::vector<TVarRec>& Args);

template <typename... A>
std::string Format(std::string_view Fmt, const A&... Args) {
  return FormatV(Fmt, std::vector<TVarRec>{MakeVarRec(Args)...});
}

std::string IntToStr(std::int64_t V);
std::string IntToHex(std::uint64_t V, int Digits);
// Raises EConvertError ("'%s' is not a valid integer value") on bad input.
int StrToInt(std::string_view S);
int StrToIntDef(std::string_view S, int Default);
bool TryStrToInt(std::string_view S, int& Out);
std::string FloatToStr(double V);
bool TryStrToFloat(std::string_view S, double& Out);

// ASCII-only case mapping, as the component library's UpperCase/LowerCase.
std::string UpperCase(std::string_view S);
std::string LowerCase(std::string_view S);
// Case-insensitive comparison of UTF-8 strings (ASCII letters folded); <0, 0, >0.
int CompareText(std::string_view A, std::string_view B);
bool SameText(std::string_view A, std::string_view B);
int CompareStr(std::string_view A, std::string_view B);
std::string Trim(std::string_view S);
std::string TrimLeft(std::string_view S);
std::string TrimRight(std::string_view S);
bool StartsText(std::string_view Prefix, std::string_view S);
bool EndsText(std::string_view Suffix, std::string_view S);
std::string StringReplaceAll(std::string_view S, std::string_view From, std::string_view To);
std::vector<std::string> SplitString(std::string_view S, char Delimiter);

// Milliseconds from a monotonic clock, as the platform's tick counts.
std::uint64_t GetTickCount64();
std::uint32_t GetTickCount();

}  // namespace kw
