/*
 * Edits the five offer texts of a document and lets a click on a caption replace a text with a
 * standard note. `imposta()` must come first: it loads the texts, clears the modified flag and
 * supplies the database that notes are read from. The texts are not saved here; they leave through
 * `testi()`, called by the opener or by `Stampa()`. `m_modificato` records whether anything has
 * changed since loading.
 */
#include "documents/frmOfferta.h"
#include "ui_frmOfferta.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

frmOfferta::frmOfferta(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmOfferta>())
{
    ui->setupUi(this);
    setModal(true);
    for (QLineEdit *e : {ui->txtOggetto, ui->txtAttenzione, ui->txtConsegna}) {
        m_campi->aggiungi(e);
        // textEdited is not sent for setText(), so loading the fields does not mark them as
        // modified.
        connect(e, &QLineEdit::textEdited, this, [this] { m_modificato = true; });
    }
    for (QPlainTextEdit *e : {ui->txtNoteApertura, ui->txtNoteChiusura}) {
        m_campi->aggiungi(e);
        // QPlainTextEdit has no signal for user edits alone: textChanged also fires on
        // setPlainText(). `m_caricamento` is what tells loading from typing.
        connect(e, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_caricamento)
                m_modificato = true;
        });
    }
    // The captions of the subject and of the notes pick a standard note.
    for (QWidget *l : {static_cast<QWidget *>(ui->lblOggetto),
                       static_cast<QWidget *>(ui->lblNoteApertura),
                       static_cast<QWidget *>(ui->lblNoteChiusura)}) {
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
    }
    connect(ui->mnuStampa, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Stampa();
    });
    connect(ui->mnuEsci, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            accept();
    });
    // Esc accepts instead of rejecting, the same outcome as the exit command.
    suEsc([this] { accept(); });
    ImpostaScorciatoieMenu(ui->acbControlli);
    CentraForm(this);
}

frmOfferta::~frmOfferta() = default;

void frmOfferta::imposta(DatabaseAzienda &db, const TestiOfferta &t)
{
    m_db = &db;
    m_caricamento = true;
    ui->txtOggetto->setText(t.oggetto);
    ui->txtAttenzione->setText(t.attenzione);
    ui->txtConsegna->setText(t.consegna);
    ui->txtNoteApertura->setPlainText(t.noteApertura);
    ui->txtNoteChiusura->setPlainText(t.noteChiusura);
    m_caricamento = false;
    // Reset after all the fields are filled, so that a new set of texts starts as unmodified.
    m_modificato = false;
    m_campi->accettaValori();
}

TestiOfferta frmOfferta::testi() const
{
    return {ui->txtOggetto->text().trimmed(),
            ui->txtAttenzione->text().trimmed(),
            ui->txtConsegna->text().trimmed(),
            ui->txtNoteApertura->toPlainText().trimmed(),
            ui->txtNoteChiusura->toPlainText().trimmed()};
}

void frmOfferta::setStampa(std::function<void(const TestiOfferta &)> stampa)
{
    m_stampa = std::move(stampa);
    // An empty function converts to false and hides the command; `Stampa()` tests it again because
    // it is public and can be called directly.
    ui->mnuStampa->setVisible(bool(m_stampa));
}

void frmOfferta::Stampa()
{
    if (m_stampa)
        m_stampa(testi());
}

// Receives the events of the three captions, which have no click signal used here. A handled
// release returns true and goes no further; everything else passes to the base class.
bool frmOfferta::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        if (o == ui->lblOggetto)
            notaInCampo(ui->txtOggetto);
        else if (o == ui->lblNoteApertura)
            notaInCampo(ui->txtNoteApertura);
        else if (o == ui->lblNoteChiusura)
            notaInCampo(ui->txtNoteChiusura);
        else
            return DialogoBase::eventFilter(o, e);
        return true;
    }
    return DialogoBase::eventFilter(o, e);
}

void frmOfferta::notaInCampo(QWidget *campo)
{
    if (!m_db)
        return;
    Sessione &s = Sessione::corrente();
    // The previous value is put back afterwards rather than false, so that a search already in
    // progress around this one keeps its flag.
    const bool prima = s.consegna.RicercaInCorso;
    s.consegna.RicercaInCorso = true;
    const QString codice = OggettoRicerca().F4NoteAggiuntive(QString(), s.database().parametri(), QString()).trimmed();
    s.consegna.RicercaInCorso = prima;
    // An empty code means that no note was picked; the field keeps its text and the modified flag
    // is not touched.
    if (codice.isEmpty())
        return;
    // The note replaces the whole text.
    const QString nota = GetTestoNotaAggiuntiva(*m_db, codice);
    if (auto *e = qobject_cast<QLineEdit *>(campo))
        e->setText(nota);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(campo))
        p->setPlainText(nota);
    // Set by hand because setText() on a line edit does not send textEdited. Without it, a note
    // placed in the subject would not count as a change.
    m_modificato = true;
}
