/*
 * Names a severity by its place in the enum's order.
 */
#include "platform/message_kinds.h"

const char* severity_name(message_severity severity)
{
    const char* const names[] = {"caution", "warning", "error"};
    return names[severity];
}
