#pragma once
// Set-up of the main-window tests: a private settings folder per test, the
// window built in a chosen language at a fixed size, file dialogs answered
// by the test.
#include "editor_test_support.h"
#include "platform/numeric.h"
#include "platiq/editor/board_view.h"
#include "platiq/editor/file_chooser.h"
#include "platiq/editor/form1.h"
#include "platiq/model/objekt.h"
#include "platiq/model/platine.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A round pad added to the current board.
inline plq::TObjekt* AddRoundPad(double x = 100000, double y = -100000, uint8_t layer = 1)
{
    auto pad = plq::NewObjekt();
    plq::InitPad(*pad, plq::MakeFPoint(x, y), layer, 8000, 4000, plq::PadRound);
    return plq::G.Objekte.Add(std::move(pad));
}

// The board view's pixel of a board point in mm (x right, y up from the top edge).
inline QPoint ViewPixelAt(double xMm, double yMm)
{
    const plq::TPoint d =
        plq::LogicalToDevice(plq::SetBoardViewMapping(), plq::TPoint{num::rnd(xMm * 10000), num::rnd(yMm * 10000)});
    return {d.x, d.y};
}

// A mouse event delivered to the board view at a view pixel.
inline void SendViewMouse(plq::TForm1& form, QEvent::Type type, Qt::MouseButton button, QPoint at,
                          Qt::MouseButtons held, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(at), form.PaintBox1->mapToGlobal(QPointF(at)), button, held, mods);
    QApplication::sendEvent(form.PaintBox1, &e);
}

// Answers the open and save dialogs from a queue; an empty answer cancels.
struct FakeChooser : plq::TFileChooser {
    QStringList answers;
    std::vector<plq::TFileDialogRequest> requests;
    QString Next(const plq::TFileDialogRequest& r)
    {
        requests.push_back(r);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QString OpenFileName(QWidget*, const plq::TFileDialogRequest& r) override { return Next(r); }
    QString SaveFileName(QWidget*, const plq::TFileDialogRequest& r) override { return Next(r); }
};

class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        savedData_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", home_.path().toLocal8Bit());
        plq::ResetState();
        plq::ResetProject();
    }
    void TearDown() override
    {
        form_.reset();
        plq::ResetProject();
        plq::ResetState();
        qputenv("XDG_DATA_HOME", savedData_);
    }

    // The window as a fresh start builds it, `width` x `height`, shown.
    plq::TForm1& Open(int language = 0, QSize size = QSize(1200, 800), bool show = true)
    {
        form_ = std::make_unique<plq::TForm1>(nullptr, language);
        form_->SetFileChooser(&chooser);
        form_->setWindowState(Qt::WindowNoState);
        form_->resize(size);
        if (show) {
            form_->show();
            QApplication::processEvents();
        }
        return *form_;
    }
    // Closes the window through its close question and destroys it.
    void Close()
    {
        if (form_)
            form_->close();
        form_.reset();
    }

    plq::TForm1& f() { return *form_; }
    // A settings file that starts the window without the macro panel, for
    // tests that measure the board view.
    void StartWithoutMacroPanel()
    {
        QDir().mkpath(QFileInfo(SettingsFile()).path());
        QFile ini(SettingsFile());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Optionen]\nMakro=0\n");
    }
    QString Path(const QString& name) const { return files_.path() + "/" + name; }
    QString SettingsFile() const { return home_.path() + "/Platiq60/PLATIQ60.INI"; }

    FakeChooser chooser;
    std::unique_ptr<plq::TForm1> form_;

private:
    QTemporaryDir home_;
    QTemporaryDir files_;
    QByteArray savedData_;
};
