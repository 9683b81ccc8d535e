#pragma once
#include <cstdint>

#include "common/ParamId.h"

// Conversions between a parameter's own value and the two outside units: a
// MIDI controller value 0..127 and the host parameter's float 0..1. Only the
// group and parameter fields of the identifier select the rule.

// toParameter 0: *value -> *hostValue; otherwise *hostValue -> *value.
// 1 when the parameter is known; 0 otherwise, with 0 written to the output.
int32_t ConvertParamHostValue(ParamId id, int32_t* value, float* hostValue, int32_t toParameter);

// Whether the host parameter can carry the parameter's values; one it cannot
// is never bound to the host parameter.
bool HasHostConversion(ParamId id);

// toParameter 0: *value -> *ccValue; otherwise *ccValue -> *value.
// 1 on success; 0 for an unknown parameter (output 0) or a controller value
// that a bounded parameter does not accept (output untouched).
int32_t ConvertParamCcValue(ParamId id, int32_t* ccValue, int32_t* value, int32_t toParameter);
