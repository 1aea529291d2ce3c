/*
 * Supplies the lift curve and sets it only on a master that is still the identity, so applying it
 * twice changes nothing more.
 */
#include "utils/auto_curve.h"

namespace brumelin::app {

const CurveChannel& kAutoLiftCurve() {
  static const CurveChannel kCurve(
      {{0.0, 0.0}, {0.25, 0.22}, {0.5, 0.53}, {0.75, 0.79}, {1.0, 1.0}});
  return kCurve;
}

EditParams withAutoLiftCurve(const EditParams& params) {
  if (!params.toneCurve.master.isIdentity()) return params;
  return params.copyWith({.toneCurve = params.toneCurve.copyWith({.master = kAutoLiftCurve()})});
}

}  // namespace brumelin::app
