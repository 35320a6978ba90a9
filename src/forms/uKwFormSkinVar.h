#pragma once
// The process-wide colour adjustment applied to every skin colour and background picture of
// the skinned forms. All three 0 means no adjustment.
#include <cstdint>

namespace kw {

struct THSBRec {
  std::int32_t H = 0;  // hue shift in degrees
  std::int32_t S = 0;  // saturation in percent, -100..100
  std::int32_t B = 0;  // brightness in percent, -100..100
};

inline bool operator==(const THSBRec& A, const THSBRec& B) { return A.H == B.H && A.S == B.S && A.B == B.B; }
inline bool IsNoHSB(const THSBRec& R) { return R.H == 0 && R.S == 0 && R.B == 0; }

extern THSBRec gHSB;

}  // namespace kw
