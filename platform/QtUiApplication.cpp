#include "platform/QtUiApplication.h"

#include "platform/QtUiWindowLife.h"
#include "platform/RunTimeError.h"
#include "platform/Ui.h"

#include <QFont>

#include <new>

namespace {

// The windows are laid out for the Latin letters of DejaVu Sans: captions are measured in it and
// its average letter width sets the lists' tab stops. The desktop's default font follows the
// language: under Japanese fontconfig gives a CJK font, whose Latin letters are spaced otherwise
// and whose average letter width (counted over its CJK letters) is twice DejaVu's. The program
// sets its texts in DejaVu Sans (or Bitstream Vera Sans, whose letters it took over) at the
// desktop's size. Letters it lacks (Japanese, Chinese ...) are drawn by Qt's font fallback in
// the font fontconfig chooses for them. The Windows fonts some windows name stand for the DejaVu
// fonts of the same kind when they are not installed, so that a fixed-pitch list stays
// fixed-pitch in every language.
void useProgramFonts()
{
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Bitstream Vera Sans")});
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Bitstream Vera Sans Mono")});
    QFont::insertSubstitutions(QStringLiteral("MS Serif"),
                               {QStringLiteral("DejaVu Serif"), QStringLiteral("Bitstream Vera Serif")});
}

// The handler the error ended takes back the hourglass it asked for (pointer: the count of
// requests when its event came).
void report(int pointer, int number, const QString& description)
{
    ui().restoreMousePointerLevel(pointer);
    ui().msgBox(QtUiApplication::unexpectedErrorText(number, description), vb::vbCritical, Ui::programTitle());
}

} // namespace

QtUiApplication::QtUiApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    useProgramFonts();
}

QString QtUiApplication::unexpectedErrorText(int number, const QString& description)
{
    return QStringLiteral("An Error ") + QString::number(number) + QStringLiteral(" occurred: ") + description;
}

bool QtUiApplication::notify(QObject* receiver, QEvent* event)
{
    const platform::EventDelivery delivery;
    const int pointer = ui().mousePointerLevel();
    try {
        return QApplication::notify(receiver, event);
    } catch (const platform::NumberedError& e) {
        report(pointer, e.errorNumber(), e.errorDescription());
    } catch (const std::bad_alloc&) {
        report(pointer, 7, platform::runTimeErrorDescription(7));
    } catch (const std::exception& e) {
        report(pointer, 51, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        report(pointer, 51, platform::runTimeErrorDescription(51));
    }
    return false;
}
