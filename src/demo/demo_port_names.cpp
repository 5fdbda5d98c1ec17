/*
 * Takes the demo's port list from DemoBoards, so the names match its boards.
 */
#include "demo/demo_port_names.h"

#include "demo/demo_boards.h"

QStringList DemoPortNames::Candidates() const
{
    return DemoBoards::Names();
}
