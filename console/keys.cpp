#include <fieldedit/console/keys.hpp>

namespace fieldedit {

int AltLetterScan(char letter) {
  using namespace scan;
  static constexpr int kScan[26] = {kAltA, kAltB, kAltC, kAltD, kAltE, kAltF, kAltG, kAltH, kAltI,
                                    kAltJ, kAltK, kAltL, kAltM, kAltN, kAltO, kAltP, kAltQ, kAltR,
                                    kAltS, kAltT, kAltU, kAltV, kAltW, kAltX, kAltY, kAltZ};
  if (letter >= 'a' && letter <= 'z') return kScan[letter - 'a'];
  if (letter >= 'A' && letter <= 'Z') return kScan[letter - 'A'];
  return 0;
}

}  // namespace fieldedit
