#include "kqProductVersion.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream(stdout) << QString::fromUtf8(KQ_PRODUCT_NAME)
                        << QStringLiteral("：程序的窗口尚未完成，目前只能运行测试（scripts/test）。") << Qt::endl;
    return 0;
}
