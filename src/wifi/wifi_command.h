#pragma once

#include "foundation/log_text.h"

struct SettingsForm;

// The OPTION WIFI line that sends the form, its password's place in it kept for the log's mask.
// Addresses go without leading zeros, which some stacks would read as octal.
SecretCommand WifiCommandFor(const SettingsForm &form);
