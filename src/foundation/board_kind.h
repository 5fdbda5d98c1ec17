#pragma once

// What identification found on a board, from its FILES listing; the install decides by it.
enum class BoardKind {
    None,         // nothing classified yet
    New,          // no file but the firmware's own bootcount
    HasFiles,     // files of its own: the install is refused
    Unrecognised, // the FILES answer was not understood; treated as new after a person's answer
    // Every file but bootcount is one the install pack puts there: an earlier install stopped or
    // failed before it was done. The install goes ahead over it after a question that says so.
    UnfinishedInstall,
};
