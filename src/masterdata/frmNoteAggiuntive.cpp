/*
 * Edits text blocks stored by code, on top of frmAnagraficaBase, which receives a NoteAggiuntive
 * engine to work with. The constructor ties the code and text boxes to the base and sets the
 * search on the code; the overrides format the code, give the prompts, check that both fields are
 * filled, and report a failed write.
 */
#include "masterdata/frmNoteAggiuntive.h"
#include "ui_frmNoteAggiuntive.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "masterdata/NoteAggiuntive.h"

#include <QAction>

frmNoteAggiuntive::frmNoteAggiuntive(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmNoteAggiuntive"),
                        QStringLiteral("Archivio note aggiuntive"),
                        std::make_unique<NoteAggiuntive>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmNoteAggiuntive>())
{
    ui->setupUi(contenuto());
    motore().titoloErrori = didascalia();
    dichiaraChiave(ui->txtCodice, ui->lblCodice);
    dichiaraDescrizione(ui->txtDescrizione, ui->lblTesto);
    lega(ui->txtDescrizione, QStringLiteral("Testo"));
    // Text blocks are written on several lines: Enter stays in the text.
    senzaAnteprimaTasti(ui->txtDescrizione);
    // These actions are hidden, not removed; a name that strumento does not find is skipped.
    for (const char *n : {"mnuStampa", "mnuRitorno"})
        if (QAction *a = strumento(QLatin1String(n)))
            a->setVisible(false);
    ricercaChiave([](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo,
            [](clsRicerca &r, const QString &t) {
                return r.F4NoteAggiuntive(t, Sessione::corrente().database().parametri());
            },
            fatto);
    });
    Azzera_Campi();
}

frmNoteAggiuntive::~frmNoteAggiuntive() = default;

QString frmNoteAggiuntive::formattaChiave(const QString &testo) const
{
    return NoteAggiuntive::formattaCodice(testo);
}

QString frmNoteAggiuntive::testoStatoChiave() const
{
    return QStringLiteral(" Digitare il codice da inserire o da visualizzare. (Premere F4 per la lista dei codici) "
                          "(Premere F3 per avere una nuova maschera)");
}

QString frmNoteAggiuntive::testoStatoDescrizione() const
{
    return QStringLiteral(" Digitare la descrizione");
}

bool frmNoteAggiuntive::verificaObbligatori()
{
    // f ends up as the first field that fails, the code before the text, and null means that both
    // are filled. So at most one warning is shown for each attempt.
    QWidget *f = nullptr;
    if (chiave().isEmpty()) {
        mostraAvviso(QStringLiteral("Il codice e' un campo obbligatorio."), didascalia());
        // A disabled widget cannot take the focus, so the code box is enabled before setFocus
        // below.
        ui->txtCodice->setEnabled(true);
        f = ui->txtCodice;
    } else if (ui->txtDescrizione->toPlainText().trimmed().isEmpty()) {
        // Spaces and line breaks alone count as no text.
        mostraAvviso(QStringLiteral("La descrizione e' un campo obbligatorio."), didascalia());
        f = ui->txtDescrizione;
    }
    if (f)
        f->setFocus(Qt::OtherFocusReason);
    return !f;
}

bool frmNoteAggiuntive::Salva_Record()
{
    // The base does the writing; this override only adds the warning, and still returns false so
    // that the caller knows the save failed.
    if (frmAnagraficaBase::Salva_Record())
        return true;
    // The text typed stays in the window, to be saved again or copied.
    avvisi().beep();
    avvisi().messaggio(QStringLiteral("Errore durante la scrittura del record."),
                       QStringLiteral("Corvella"),
                       Avvisi::Icona::Nessuna);
    return false;
}
