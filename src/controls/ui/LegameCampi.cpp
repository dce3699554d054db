/*
 * Moves values between widgets and a record through the callbacks held for each field. An edit
 * goes to the record through cambiatoDallUtente; a later check goes through verificaEAccetta,
 * which calls proponi only if the value differs from the last accepted one. proponi compares the
 * record before and after the proposals and writes the fields concerned through scriviCampo. The
 * m_scrivendo flag is set around the binder's own writes, so their change signals are not taken
 * for the user's.
 */
#include "controls/ui/LegameCampi.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

LegameCampi::LegameCampi(GestoreCampi *gestore, QObject *parent)
    : QObject(parent)
    , m_gestore(gestore)
{}

void LegameCampi::aggiungi(Campo c)
{
    const QString nome = c.nome;
    // A known name replaces its entry in place, so its index, origin and accepted value stay as
    // they were.
    if (m_indice.contains(nome)) {
        m_campi[m_indice.value(nome)] = std::move(c);
        return;
    }
    m_indice.insert(nome, int(m_campi.size()));
    m_campi.append(std::move(c));
    m_origine.insert(nome, OrigineCampo::Caricato);
}

void LegameCampi::lega(QWidget *widget, Campo c)
{
    if (!widget)
        return;
    if (c.nome.isEmpty())
        c.nome = widget->objectName();
    c.widget = widget;
    const QString nome = c.nome;
    // The name is captured, not the entry, because the entry is moved into m_campi below and
    // looked up again at each call.
    const auto avvisa = [this, nome] { cambiatoDallUtente(nome); };
    // A field may read and write its widget its own way (a masked time).
    const bool proprio = bool(c.testo);
    auto testoProprio = c.testo;
    auto scriviProprio = c.scrivi;
    if (auto *b = qobject_cast<BoxNumerico *>(widget)) {
        c.testo = [b] { return b->Text(); };
        c.scrivi = [b](const QString &t) { b->setText(t); };
        connect(b, &BoxNumerico::Change, this, avvisa);
    } else if (auto *d = qobject_cast<TextBoxDate *>(widget)) {
        c.testo = [d] { return d->Text(); };
        c.scrivi = [d](const QString &t) { d->setText(t); };
        // The box signals a key before the key reaches its text: its text is what changed.
        connect(d->casella(), &QLineEdit::textChanged, this, avvisa);
    } else if (auto *k = qobject_cast<QAbstractButton *>(widget)) {
        c.testo = [k] { return k->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
        // Only the text "1" checks the button; an empty text unchecks it.
        c.scrivi = [k](const QString &t) { k->setChecked(t == QLatin1String("1")); };
        connect(k, &QAbstractButton::toggled, this, avvisa);
    } else if (auto *l = qobject_cast<QComboBox *>(widget)) {
        c.testo = [l] { return QString::number(l->currentIndex()); };
        // toInt gives 0 for text that is not a number, so an empty value selects the first item.
        c.scrivi = [l](const QString &t) { l->setCurrentIndex(t.toInt()); };
        connect(l, &QComboBox::currentIndexChanged, this, avvisa);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(widget)) {
        c.testo = [p] { return p->toPlainText(); };
        c.scrivi = [p](const QString &t) { p->setPlainText(t); };
        connect(p, &QPlainTextEdit::textChanged, this, avvisa);
    } else if (auto *e = qobject_cast<QLineEdit *>(widget)) {
        c.testo = [e] { return e->text(); };
        c.scrivi = [e](const QString &t) {
            if (e->text() == t)
                return;
            e->setText(t);
            // A text written into a field the user is not in shows from its start, as a record
            // just read does: a description longer than its box showed only its end.
            if (!e->hasFocus())
                e->setCursorPosition(0);
        };
        connect(e, &QLineEdit::textChanged, this, avvisa);
    }
    // Both callbacks are replaced together: a field that brings its own testo must bring scrivi
    // too, or it is never written. A scrivi given alone is dropped. The change signal connected
    // above stays in use either way.
    if (proprio) {
        c.testo = std::move(testoProprio);
        c.scrivi = std::move(scriviProprio);
    }
    if (m_gestore && (c.verifica || c.proposte))
        m_gestore->validazione(widget, [this, nome] { return verificaEAccetta(nome); });
    aggiungi(std::move(c));
}

QString LegameCampi::nomeDi(const QWidget *widget) const
{
    for (const Campo &c : m_campi)
        if (c.widget == widget)
            return c.nome;
    return {};
}

// The pointer goes into m_campi and may dangle once a field is added, so it must not be kept.
// Unknown names give null.
LegameCampi::Campo *LegameCampi::campo(const QString &nome)
{
    const auto i = m_indice.constFind(nome);
    return i == m_indice.cend() ? nullptr : &m_campi[*i];
}

void LegameCampi::scriviCampo(Campo &c, const QString &testo)
{
    // The earlier value is restored instead of false, so a write nested in another does not end
    // the outer one's protection.
    const bool prima = m_scrivendo;
    m_scrivendo = true;
    if (c.scrivi && (!c.testo || c.testo() != testo))
        c.scrivi(testo);
    m_scrivendo = prima;
    // The accepted value is kept in the record's form, because verificaEAccetta compares it with
    // daRecord.
    m_accettato.insert(c.nome, c.daRecord ? c.daRecord() : testo);
    if (m_gestore && c.widget)
        m_gestore->accetta(c.widget);
}

void LegameCampi::carica()
{
    for (Campo &c : m_campi) {
        // A field without daRecord keeps its text and accepted value; only its origin is reset.
        if (c.daRecord)
            scriviCampo(c, c.daRecord());
        m_origine.insert(c.nome, OrigineCampo::Caricato);
    }
}

void LegameCampi::imposta(const QString &nome, const QString &testo)
{
    Campo *c = campo(nome);
    if (!c)
        return;
    if (c->aRecord)
        c->aRecord(testo);
    // The text is read back from the record, so the field shows the form the record gives it. The
    // field's proposals do not run here.
    scriviCampo(*c, c->daRecord ? c->daRecord() : testo);
    m_origine.insert(nome, OrigineCampo::Proposto);
}

// If "005" is accepted and the user types "7", the check can write "007" here: field and record
// then hold "007" while the accepted value stays "005", so verificaEAccetta sees a change and runs
// the proposals.
void LegameCampi::normalizza(const QString &nome, const QString &testo)
{
    Campo *c = campo(nome);
    if (!c)
        return;
    const QString accettatoPrima = m_accettato.value(nome);
    const bool prima = m_scrivendo;
    m_scrivendo = true;
    if (c->scrivi && (!c->testo || c->testo() != testo))
        c->scrivi(testo);
    m_scrivendo = prima;
    if (c->aRecord)
        c->aRecord(testo);
    // The accepted value stays the one before: the check's caller compares with it.
    m_accettato.insert(nome, accettatoPrima);
}

void LegameCampi::cambiatoDallUtente(const QString &nome)
{
    if (m_scrivendo)
        return;
    Campo *c = campo(nome);
    if (!c || !c->testo)
        return;
    // Read before the record is written, so that the two values can be compared in the record's
    // form.
    const QString prima = c->daRecord ? c->daRecord() : QString();
    if (c->aRecord)
        c->aRecord(c->testo());
    // A field reformatted on leaving it holds the same value: not typed.
    if (c->daRecord && c->daRecord() == prima)
        return;
    m_origine.insert(nome, OrigineCampo::Digitato);
    if (dopoModificaUtente)
        dopoModificaUtente(nome);
}

bool LegameCampi::verificaEAccetta(const QString &nome)
{
    Campo *c = campo(nome);
    if (!c)
        return true;
    if (c->verifica && !c->verifica())
        return false;
    // Looked up again because the check is outside code and the earlier pointer may no longer
    // hold.
    c = campo(nome);
    const QString valore = c->daRecord ? c->daRecord() : (c->testo ? c->testo() : QString());
    const auto a = m_accettato.constFind(nome);
    // Typing another value and then going back to the accepted one runs no proposals. A field with
    // nothing accepted yet counts as changed.
    if (a != m_accettato.cend() && *a == valore)
        return true;
    // Stored before the proposals run, so a check of the same field started by them finds nothing
    // new.
    m_accettato.insert(nome, valore);
    if (c->proposte)
        proponi(nome, c->proposte);
    return true;
}

void LegameCampi::proponi(const QString &fonte, const std::function<void()> &f)
{
    // The snapshot is matched to the fields by position, so f must not add fields.
    QList<QString> prima;
    prima.reserve(m_campi.size());
    for (const Campo &c : std::as_const(m_campi))
        prima << (c.daRecord ? c.daRecord() : QString());
    f();
    for (int i = 0; i < m_campi.size(); ++i) {
        Campo &c = m_campi[i];
        if (!c.daRecord)
            continue;
        const QString dopo = c.daRecord();
        if (dopo == prima.at(i))
            continue;
        const bool dipende = c.nome == fonte || c.fonti.contains(fonte);
        // With fonte "A" and a field B listing "A" in its fonti, B is written and becomes Proposto
        // unless it was typed; if typed, the record gets B's shown text back. The source itself is
        // written even when typed, and keeps its origin.
        if (dipende && (c.nome == fonte || m_origine.value(c.nome) != OrigineCampo::Digitato)) {
            scriviCampo(c, dopo);
            if (c.nome != fonte)
                m_origine.insert(c.nome, OrigineCampo::Proposto);
        } else if (c.aRecord && c.testo) {
            // Not this source's to change, or typed: the record keeps what the field shows.
            c.aRecord(c.testo());
        }
    }
    // Called even when the proposals changed nothing.
    if (dopoProposte)
        dopoProposte(fonte);
}

// Checks run in the order the fields were added. They may still normalise a field, but accepted
// values stay as they are.
bool LegameCampi::verificaTutto() const
{
    for (const Campo &c : m_campi)
        if (c.verifica && !c.verifica())
            return false;
    return true;
}

OrigineCampo LegameCampi::origine(const QString &nome) const
{
    return m_origine.value(nome, OrigineCampo::Caricato);
}

QString LegameCampi::accettato(const QString &nome) const
{
    return m_accettato.value(nome);
}
