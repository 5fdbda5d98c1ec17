/*
 * Reads the window's port choice, trimming spaces before the platform normalises the name.
 */
#include "foundation/selected_port.h"

#include "foundation/text_rules.h"
#include "foundation/tool_context.h"

QString SelectedPortName(const ToolContext &ctx)
{
    return ctx.portNames.Normalise(TrimSpaces(ctx.window.Text(ControlId::ComboComPort)));
}
