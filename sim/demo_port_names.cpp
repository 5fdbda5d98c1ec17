/*
 * Answers a port search with the names that DemoBoards lists.
 */
#include "sim/demo_port_names.h"

#include "sim/demo_boards.h"

QStringList DemoPortNames::Candidates() const
{
    return DemoBoards::Names();
}
