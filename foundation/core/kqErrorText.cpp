/*
 * Turns a caught exception into text for the user: the program's own Exception message, a fixed
 * out-of-memory sentence, or the generic one.
 */
#include "foundation/core/kqErrorText.h"

#include "platform/system/SysUtils.h"

#include <new>

QString TErrorText::Of(const std::exception &AError)
{
    // Tested before bad_alloc, so a program Exception keeps its own message.
    if (const auto *own = dynamic_cast<const Exception *>(&AError))
        return own->Message();
    if (dynamic_cast<const std::bad_alloc *>(&AError))
        return QStringLiteral("内存不足，操作未能完成。");
    return Unknown();
}

QString TErrorText::Unknown()
{
    return QStringLiteral("操作未能完成：程序发生了内部错误。");
}
