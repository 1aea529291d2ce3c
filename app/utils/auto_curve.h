#pragma once
// The gentle S-curve every automatic enhancement adds to an untouched master
// curve: slightly darker quarter tones, lifted mid and three-quarter tones.

#include "models/curve_points.h"
#include "models/edit_params.h"

namespace brumelin::app {

// Built once, on first use.
const CurveChannel& kAutoLiftCurve();

// params with the lift curve on master when master is the identity; params
// unchanged when the user has already shaped master.
EditParams withAutoLiftCurve(const EditParams& params);

}  // namespace brumelin::app
