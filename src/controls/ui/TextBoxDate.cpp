#include "controls/ui/TextBoxDate.h"

#include "controls/VerificaDate.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/ui/ControlliForm.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

CasellaData::CasellaData(TextBoxDate *padre)
    : QLineEdit(padre)
    , m_padre(padre)
{
    setObjectName(QStringLiteral("txtData"));
    setInputMask(QStringLiteral("99/99/9999;_"));
}

void CasellaData::keyPressEvent(QKeyEvent *e)
{
    if (m_padre->tasto(e))
        return;
    const bool cifra = !e->text().isEmpty() && e->text().at(0).isDigit();
    if (!cifra) {
        m_primaDelleCifre = text();
        m_rifiuto.invalidate();
    } else if (m_rifiuto.isValid() && m_rifiuto.elapsed() < QApplication::keyboardInputInterval()) {
        m_rifiuto.start();
        avvisi().beep();
        return;
    } else if (!hasSelectedText() && cursorPosition() >= displayText().size()) {
        // A digit with no room left: the date typed is not the one the box would show. The box
        // goes back to what it held before these digits, selected, so that the date is typed again.
        setText(m_primaDelleCifre);
        selectAll();
        m_rifiuto.start();
        avvisi().beep();
        emit m_padre->Change();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void CasellaData::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    GotFocus_Campo(m_padre);
    m_entrataDaClic = e->reason() == Qt::MouseFocusReason;
    m_primaDelleCifre = text();
}

void CasellaData::mousePressEvent(QMouseEvent *e)
{
    m_primaDelleCifre = text();
    m_rifiuto.invalidate();
    // The click that enters the box keeps what entering selected (a window may propose a date
    // there), wherever it lands: the date typed then replaces it from the first place.
    if (std::exchange(m_entrataDaClic, false) && e->button() == Qt::LeftButton && hasSelectedText()) {
        e->accept();
        return;
    }
    QLineEdit::mousePressEvent(e);
    // A click into an empty mask starts typing at its first place, wherever it landed: digits
    // typed after a blank in the middle would make no date.
    if (e->button() == Qt::LeftButton && !hasSelectedText()
        && !text().contains(QRegularExpression(QStringLiteral("\\d"))))
        setCursorPosition(0);
}

void CasellaData::focusOutEvent(QFocusEvent *e)
{
    m_entrataDaClic = false;
    QLineEdit::focusOutEvent(e);
    if (!m_padre->calendarioAperto())
        LostFocus_Campo(m_padre, false);
}

TextBoxDate::TextBoxDate(QWidget *parent)
    : QWidget(parent)
    , txtData(new CasellaData(this))
    , cmdCalendar(new QToolButton(this))
    , m_popup(new QWidget(this, Qt::Popup))
    , dpCalendar(new QCalendarWidget(m_popup))
{
    setProperty(ProprietaComposito, QStringLiteral("campo"));
    setObjectName(QStringLiteral("TextBoxDate"));
    cmdCalendar->setObjectName(QStringLiteral("cmdCalendar"));
    dpCalendar->setObjectName(QStringLiteral("dpCalendar"));
    cmdCalendar->setFocusPolicy(Qt::NoFocus);
    cmdCalendar->setIcon(
        QIcon::fromTheme(QStringLiteral("x-office-calendar"), style()->standardIcon(QStyle::SP_ArrowDown)));
    cmdCalendar->setToolTip(QStringLiteral("Calendario"));
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(txtData, 1);
    l->addWidget(cmdCalendar);
    setButtonWidth(375);
    setFocusProxy(txtData);
    setFocusPolicy(Qt::StrongFocus);
    setBackColor(QColor(255, 255, 255));

    auto *lp = new QVBoxLayout(m_popup);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->addWidget(dpCalendar);
    dpCalendar->setFirstDayOfWeek(Qt::Monday);
    dpCalendar->setGridVisible(true);
    dpCalendar->installEventFilter(this);
    m_popup->installEventFilter(this);

    m_valore = valore();
    connect(txtData, &QLineEdit::textChanged, this, [this] {
        const QString v = valore();
        if (v == m_valore)
            return;
        m_valore = v;
        emit ValoreCambiato();
    });
    connect(cmdCalendar, &QToolButton::clicked, this, &TextBoxDate::apriCalendario);
    connect(dpCalendar, &QCalendarWidget::activated, this, [this] { chiudiCalendario(true); });
    connect(dpCalendar, &QCalendarWidget::clicked, this, [this] { chiudiCalendario(true); });
}

QString TextBoxDate::Text() const
{
    return txtData->displayText();
}

void TextBoxDate::setText(const QString &t)
{
    if (VerificaDate::isData(t))
        txtData->setText(t);
    else
        txtData->setText(QString());
    emit Change();
}

QDate TextBoxDate::data() const
{
    return VerificaDate::leggiData(Text());
}

// The date when the box holds one, else what it shows: an empty box and its bare mask are one.
QString TextBoxDate::valore() const
{
    const QDate d = data();
    return d.isValid() ? d.toString(Qt::ISODate) : Text();
}

QColor TextBoxDate::BackColor() const
{
    return txtData->palette().color(QPalette::Active, QPalette::Base);
}

void TextBoxDate::setBackColor(const QColor &c)
{
    QPalette p = txtData->palette();
    for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::Base, c);
    txtData->setPalette(p);
}

int TextBoxDate::ButtonWidth() const
{
    return cmdCalendar->width() * 15;
}

void TextBoxDate::setButtonWidth(int twips)
{
    cmdCalendar->setFixedWidth(qMax(1, twips / 15));
}

bool TextBoxDate::calendarioAperto() const
{
    return m_popup->isVisible();
}

void TextBoxDate::apriCalendario()
{
    const QDate d = data();
    dpCalendar->setSelectedDate(d.isValid() ? d : QDate::currentDate());
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    dpCalendar->setFocus(Qt::PopupFocusReason);
}

void TextBoxDate::chiudiCalendario(bool conData)
{
    if (!m_popup->isVisible())
        return;
    m_popup->hide();
    // The box has the focus back before the picked date lands: a window takes a date changed
    // in a box the user is in as the user's change.
    txtData->setFocus(Qt::PopupFocusReason);
    if (conData) {
        txtData->setText(dpCalendar->selectedDate().toString(QStringLiteral("dd/MM/yyyy")));
        emit Change();
    }
    GotFocus_Campo(this);
}

bool TextBoxDate::eventFilter(QObject *o, QEvent *e)
{
    if ((o == dpCalendar || o == m_popup) && e->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(e);
        if (ke->key() == Qt::Key_Escape) {
            chiudiCalendario(false);
            return true;
        }
    }
    if (o == m_popup && e->type() == QEvent::Hide && txtData->hasFocus() == false && isVisible()) {
        txtData->setFocus(Qt::PopupFocusReason);
        GotFocus_Campo(this);
    }
    return QWidget::eventFilter(o, e);
}

bool TextBoxDate::tasto(QKeyEvent *e)
{
    const int k = e->key();
    const auto mod = e->modifiers();
    const bool tastiera = mod & Qt::KeypadModifier;
    if (k == Qt::Key_F4 && (mod & ~Qt::KeypadModifier) == Qt::NoModifier && KeyboardOpenCalendar) {
        apriCalendario();
        return true;
    }
    const bool cambia = k == Qt::Key_Backspace || k == Qt::Key_Delete || (k >= Qt::Key_0 && k <= Qt::Key_9 && !tastiera)
                        || (k == Qt::Key_Insert && (mod & Qt::ShiftModifier));
    if (cambia)
        emit Change();
    int codice = k;
    emit KeyDown(&codice, int(mod >> 25));
    return false;
}

void TextBoxDate::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::EnabledChange) {
        txtData->setEnabled(isEnabled());
        cmdCalendar->setEnabled(isEnabled());
    }
    QWidget::changeEvent(e);
}

bool VerificaData(QWidget *campo, bool &annulla)
{
    annulla = false;
    QString t = testoCampo(campo);
    const QString prima = t;
    const bool ok = VerificaDate::VerificaData(t);
    if (t != prima)
        impostaTestoCampo(campo, t);
    if (ok)
        return true;
    annulla = true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Data errata."), QStringLiteral("Corvella"));
    SelezionaTestoControllo(campo);
    return false;
}

namespace {

// The field's text through a check that may complete it: written back when accepted, a beep
// and the focus back in the field when refused.
bool verificaTestoCampo(QWidget *campo, bool (*verifica)(QString &))
{
    QString t = testoCampo(campo);
    if (verifica(t)) {
        if (t != testoCampo(campo))
            impostaTestoCampo(campo, t);
        return true;
    }
    if (campo)
        campo->setFocus(Qt::OtherFocusReason);
    avvisi().beep();
    return false;
}

} // namespace

bool VerificaDataCampo(QWidget *campo)
{
    return verificaTestoCampo(campo, [](QString &t) { return VerificaDate::VerificaDataCampo(t); });
}

bool VerificaOra(QWidget *campo)
{
    return verificaTestoCampo(campo, &VerificaDate::VerificaOra);
}
