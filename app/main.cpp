#include "CalendarUiRegistration.h"
#include "FoundationRegistration.h"
#include "ModelRegistration.h"
#include "ShellRegistration.h"
#include "kqVersionInfo.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    RegisterFoundationUnits();
    RegisterModelUnits();
    RegisterShellUnits();
    RegisterCalendarUiUnits();
    const TkqVersionInfo version{QString()};
    QTextStream(stdout)
        << TkqVersionInfo::GetProductName(QString()) << QLatin1Char(' ') << version.GetVersionText()
        << QStringLiteral("（数据文件：SQLCipher，SQLite %1）").arg(QString::fromLatin1(sqlite3_libversion()))
        << Qt::endl
        << QStringLiteral("程序的窗口尚未完成，目前只能运行测试（scripts/test）。") << Qt::endl;
    FinalizeModelUnits();
    return 0;
}
