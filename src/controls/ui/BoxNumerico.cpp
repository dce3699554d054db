/*
 * Implements a numeric entry control as a wrapper around one line edit, whose key, focus and mouse
 * events are routed back to the wrapper. The wrapper copies text, selection and length limit into
 * a StatoCampo, lets the EntrataBox routines change it, and writes it back with applica. Decimal
 * mode rewrites the field on each key, while whole-number mode lets the line edit insert the
 * character and regroups afterwards in testoCambiato. A key code of 0 coming back from EntrataBox
 * means that the line edit must not insert anything.
 */
#include "controls/ui/BoxNumerico.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/TastiModifica.h"
#include "core/ui/ControlliForm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>

#include <utility>

CasellaNumerica::CasellaNumerica(BoxNumerico *box)
    : QLineEdit(box)
    , m_box(box)
{
    setObjectName(QStringLiteral("txtValuta"));
    setContextMenuPolicy(Qt::NoContextMenu);
}

void CasellaNumerica::keyPressEvent(QKeyEvent *e)
{
    // True means the box has dealt with the key, so the line edit must not see it.
    if (m_box->tasto(e))
        return;
    QLineEdit::keyPressEvent(e);
}

void CasellaNumerica::focusInEvent(QFocusEvent *e)
{
    // The base class runs first because its own selection on entry would otherwise replace the one
    // entrata sets. The flag is for the mouse press that follows a focus gained by clicking.
    QLineEdit::focusInEvent(e);
    m_box->entrata();
    m_entrataDaClic = e->reason() == Qt::MouseFocusReason;
}

void CasellaNumerica::focusOutEvent(QFocusEvent *e)
{
    // Cleared here too, in case focus came by mouse but no press reached this box; a later click
    // would otherwise be taken for the entering one.
    m_entrataDaClic = false;
    QLineEdit::focusOutEvent(e);
    m_box->uscita();
}

void CasellaNumerica::mousePressEvent(QMouseEvent *e)
{
    // The click that enters the box keeps the value selected as Tab does, wherever it lands:
    // the first digit replaces "0,000" instead of going before it. Clicks inside move the cursor.
    if (std::exchange(m_entrataDaClic, false) && e->button() == Qt::LeftButton && hasSelectedText()) {
        e->accept();
        emit m_box->Click();
        return;
    }
    QLineEdit::mousePressEvent(e);
    emit m_box->Click();
}

void CasellaNumerica::mouseDoubleClickEvent(QMouseEvent *e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    emit m_box->DblClick();
}

// The text signal is connected last, so nothing done during construction emits Change. The focus
// proxy sends focus given to the control on to the inner box.
BoxNumerico::BoxNumerico(TipoBoxNumerico tipo, QWidget *parent)
    : QWidget(parent)
    , txtValuta(new CasellaNumerica(this))
    , m_tipo(tipo)
{
    setProperty(ProprietaComposito, QStringLiteral("campo"));
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(txtValuta);
    setFocusProxy(txtValuta);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(txtValuta->sizePolicy());
    setAlignment(1);
    setBackColor(QColor(255, 255, 255));
    connect(txtValuta, &QLineEdit::textChanged, this, &BoxNumerico::testoCambiato);
}

void BoxNumerico::setText(const QString &t)
{
    txtValuta->setText(t);
}

void BoxNumerico::setMaxLength(int n)
{
    m_maxLength = qMax(0, n);
    // A limit of 0 means none here, but a line edit set to 0 would accept no text, so its own
    // default of 32767 is used.
    txtValuta->setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
}

QColor BoxNumerico::BackColor() const
{
    return txtValuta->palette().color(QPalette::Active, QPalette::Base);
}

void BoxNumerico::setBackColor(const QColor &c)
{
    QPalette p = txtValuta->palette();
    // All three colour groups are set, so the colour also holds when the window is inactive or the
    // box disabled, and BackColor can read just one of them.
    for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::Base, c);
    txtValuta->setPalette(p);
}

int BoxNumerico::Alignment() const
{
    const auto a = txtValuta->alignment();
    if (a & Qt::AlignRight)
        return 1;
    if (a & Qt::AlignHCenter)
        return 2;
    return 0;
}

void BoxNumerico::setAlignment(int a)
{
    txtValuta->setAlignment((a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
}

int BoxNumerico::SelStart() const
{
    // selectionStart() is -1 without a selection, so the cursor position stands in for it.
    return txtValuta->hasSelectedText() ? txtValuta->selectionStart() : txtValuta->cursorPosition();
}

int BoxNumerico::SelLength() const
{
    return txtValuta->hasSelectedText() ? int(txtValuta->selectedText().size()) : 0;
}

void BoxNumerico::setSelezione(int inizio, int lunghezza)
{
    if (lunghezza > 0)
        txtValuta->setSelection(inizio, lunghezza);
    else
        txtValuta->setCursorPosition(inizio);
}

StatoCampo BoxNumerico::stato() const
{
    StatoCampo s;
    s.testo = txtValuta->text();
    s.selStart = SelStart();
    s.selLength = SelLength();
    s.maxLength = m_maxLength > 0 ? m_maxLength : 32767; // 0 is no limit, as in the line edit
    return s;
}

void BoxNumerico::applica(const StatoCampo &s)
{
    // setText clears the undo history and moves the cursor to the end, so unchanged text is left
    // alone and the selection is set last.
    if (s.testo != txtValuta->text())
        txtValuta->setText(s.testo);
    setSelezione(s.selStart, s.selLength);
}

// In decimal mode a code of 0 means the new state is already in `s`; other codes are inserted at
// the cursor, replacing the selection. In whole-number mode `s` is only used to judge the
// character, and the regrouping follows from the text change.
void BoxNumerico::digita(int codice)
{
    StatoCampo s = stato();
    if (m_decimali > 0) {
        EntrataBox::KeyPress_Reali(s, codice, m_decimali, m_tipo);
        if (codice == 0)
            applica(s);
        else
            txtValuta->insert(QString(QChar(codice)));
        return;
    }
    EntrataBox::KeyPress_Valuta(s, codice, m_tipo);
    if (codice != 0)
        txtValuta->insert(QString(QChar(codice)));
}

void BoxNumerico::cancellaSelezione()
{
    // Whole numbers can lose the selection directly, since testoCambiato regroups what is left.
    // With decimals it goes through the Delete handling, which keeps the fixed number of decimals.
    if (m_decimali == 0) {
        txtValuta->del();
        return;
    }
    StatoCampo s = stato();
    int codice = CodiceTasto::CancKeyDown;
    EntrataBox::KeyDown_Reali(s, codice, m_decimali, m_tipo);
    applica(s);
}

// Returns true when the line edit must not process the key. Editing shortcuts are tried first and,
// when taken, emit neither KeyDown nor KeyPress from here.
bool BoxNumerico::tasto(QKeyEvent *e)
{
    if (TastoModificaStandard(
            txtValuta, e, [this](int codice) { digita(codice); }, [this] { cancellaSelezione(); }))
        return true;
    const bool decimale = m_decimali > 0;
    // Key-down: Delete is the box's in decimal mode.
    int codiceGiu = e->key() == Qt::Key_Delete ? CodiceTasto::CancKeyDown : 0;
    if (codiceGiu && decimale) {
        StatoCampo s = stato();
        EntrataBox::KeyDown_Reali(s, codiceGiu, m_decimali, m_tipo);
        applica(s);
        // Qt's modifier bits shifted by 25 give Shift 1, Control 2 and Alt 4, so Control+Shift
        // arrives as 3.
        emit KeyDown(&codiceGiu, int(e->modifiers() >> 25));
        return true;
    }
    {
        int codice = codiceGiu ? codiceGiu : e->key();
        emit KeyDown(&codice, int(e->modifiers() >> 25));
    }
    const QString t = e->text();
    // Keys without exactly one character, such as the arrows, and Tab or Escape go to the line
    // edit with no KeyPress.
    if (t.size() != 1 || e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab || e->key() == Qt::Key_Escape)
        return false;
    int codice = t.at(0).unicode();
    StatoCampo s = stato();
    if (decimale)
        EntrataBox::KeyPress_Reali(s, codice, m_decimali, m_tipo);
    else
        EntrataBox::KeyPress_Valuta(s, codice, m_tipo);
    if (codice == 0) {
        if (decimale)
            applica(s);
        emit KeyPress(&codice);
        return true;
    }
    emit KeyPress(&codice);
    if (codice == CodiceTasto::Invio) {
        // Ignoring the event lets Qt pass Enter on to the parent widget, while true keeps it from
        // the line edit.
        e->ignore();
        return true; // on to the window
    }
    return false; // the inner box applies it (digits in whole-number mode, the minus sign)
}

void BoxNumerico::entrata()
{
    StatoCampo s = stato();
    if (m_decimali > 0)
        EntrataBox::GotFocus_Reali(s, m_decimali);
    else
        EntrataBox::GotFocus_Valuta(s);
    setBackColor(ColoriCampo::evidenziato());
    applica(s);
}

void BoxNumerico::uscita()
{
    // The state is taken from the text as typed, and applica then writes the tidied form, which
    // can emit Change while focus is leaving.
    StatoCampo s = stato();
    if (m_decimali > 0)
        EntrataBox::LostFocus_Reali(s, m_decimali, m_tipo);
    else
        EntrataBox::LostFocus_Valuta(s);
    setBackColor(ColoriCampo::normale());
    applica(s);
}

void BoxNumerico::testoCambiato()
{
    // Writing the regrouped text fires textChanged again. The flag makes that nested call stop at
    // the second test, so one edit emits a single Change, after the regrouping.
    if (m_decimali == 0 && !m_inCambio) {
        m_inCambio = true;
        StatoCampo s = stato();
        EntrataBox::Change_Valuta(s);
        applica(s);
        m_inCambio = false;
    }
    if (m_inCambio)
        return;
    emit Change();
    const double v = MyCdbl(txtValuta->text());
    // Comparing numbers rather than text keeps "0" turning into "0,00" from counting as a new
    // value, though Change is still emitted.
    if (v != m_valore) {
        m_valore = v;
        emit ValoreCambiato();
    }
}

void BoxNumerico::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
}

void BoxNumerico::changeEvent(QEvent *e)
{
    // An explicit disable on the inner box is not lifted when Qt re-enables its parent, so both
    // directions are copied.
    if (e->type() == QEvent::EnabledChange)
        txtValuta->setEnabled(isEnabled());
    QWidget::changeEvent(e);
}

// The four concrete boxes differ only in the type handed to the EntrataBox routines and in their
// initial object name.
ValutaBox::ValutaBox(QWidget *parent)
    : BoxNumerico(TipoBoxNumerico::Valuta, parent)
{
    setObjectName(QStringLiteral("ValutaBox"));
}

PrezzoBox::PrezzoBox(QWidget *parent)
    : BoxNumerico(TipoBoxNumerico::Prezzo, parent)
{
    setObjectName(QStringLiteral("PrezzoBox"));
}

QuantitaBox::QuantitaBox(QWidget *parent)
    : BoxNumerico(TipoBoxNumerico::Quantita, parent)
{
    setObjectName(QStringLiteral("QuantitàBox"));
}

CambioBox::CambioBox(QWidget *parent)
    : BoxNumerico(TipoBoxNumerico::Cambio, parent)
{
    setObjectName(QStringLiteral("CambioBox"));
}
