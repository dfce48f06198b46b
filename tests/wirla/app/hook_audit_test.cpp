#include "wirla/app/attach_all.h"
#include "wirla/editor/form1.h"
#include "support/hook_audit.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wirla;

TEST(WirlaHookAudit, ListOnly)
{
    QTemporaryDir dir;
    TForm1 form(dir.filePath(QStringLiteral("data/")), 1);
    AttachAll(form);
    const auto declared = bt_test::scanHookDeclarations(BT_SOURCE_DIR, {"wirla", "shared", "platform"});
    for (const auto& d : bt_test::auditHooks(declared, {}))
        printf("%s\n", qPrintable(d));
}
