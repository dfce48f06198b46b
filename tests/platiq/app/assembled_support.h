#pragma once
// The window as the program assembles it (attach sequence of main), started
// with a settings file the test writes into its private settings folder.
#include "platiq/editor/form1_test_support.h"

#include "platform/ini_file.h"
#include "platiq/app/attach_all.h"

#include <QTest>
#include <QTimer>

class AssembledTest : public FormTest {
protected:
    void TearDown() override
    {
        attached_.reset();
        FormTest::TearDown();
    }
    // Starts the program: the window, its attached commands, shown, and the
    // delayed start-up run by its own timer unless `splash` is false.
    plq::TForm1& Start(int language = 0, bool splash = true)
    {
        attached_.reset();
        Open(language, QSize(1200, 800), false);
        attached_ = plq::AttachAll(f());
        f().show();
        QApplication::processEvents();
        if (splash)
            RunSplash();
        return f();
    }
    void RunSplash()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !f().SplashTimer->isActive(); }, 5000));
    }
    // Closes the program the way the user does; the settings are written.
    void Quit()
    {
        if (form_)
            form_->close();
        attached_.reset();
        form_.reset();
        plq::ResetProject();
    }
    void WriteSettingsFile(const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(SettingsFile()).path());
        QFile ini(SettingsFile());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(text);
    }
    QString Setting(const char* section, const char* key) const
    {
        return pf::IniFile(SettingsFile()).ReadString(QString::fromLatin1(section), QString::fromLatin1(key), "<none>");
    }

    std::unique_ptr<plq::TAttachedCommands> attached_;
};
