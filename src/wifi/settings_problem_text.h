#pragma once

#include "wifi/settings_validation.h"

#include <QString>

// The words for a broken rule of the form, as both front ends show the refusal (SendSettings refuses
// a broken form for either); empty for a form that keeps every rule.
QString SettingsProblemText(const SettingsProblem &problem);
