/*
 * Collects what the year-end change of the warehouse needs, checks it and passes it to
 * ChiusuraMagazzino, which does the run. The constructor proposes a closing date and a reason
 * taken from the engine, and the fields then check themselves as the user leaves them. Elabora
 * repeats the checks as a whole, because a proposal or a search text can get past the single
 * fields. It then packs the values into ParametriChiusura, starts the run, keeps its outcome in
 * m_eseguita and premutoOk, and closes the dialog.
 */
#include "warehouse/frmChiusuraMagazzino.h"
#include "ui_frmChiusuraMagazzino.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "warehouse/ui/MetodoValorizzazione.h"

#include <QKeyEvent>
#include <QTimer>

frmChiusuraMagazzino::frmChiusuraMagazzino(QWidget *parent)
    : DialogoElabora(parent)
    , ui(std::make_unique<Ui::frmChiusuraMagazzino>())
    , m_chiusura(Sessione::corrente().database())
{
    ui->setupUi(this);
    preparaDialogo();
    // Read-only fields only display values; disabling them also keeps them out of the tab order.
    // This has to follow setupUi, which creates them.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (e->isReadOnly())
            e->setEnabled(false);
    m_chiusura.titolo = windowTitle();
    ui->cmbPrezzoMedio->addItems({QStringLiteral("ponderato"), QStringLiteral("dell'anno")});
    for (TextBoxDate *d : {ui->txtDataCambioEsercizio, ui->txtDataDocMov, ui->txtDataRegMov}) {
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
        // VerificaData reports a refusal through its flag, while the validation expects true for
        // acceptance, hence the negation.
        m_campi->validazione(d, [d] {
            bool annulla = false;
            VerificaData(d, annulla);
            return !annulla;
        });
    }
    m_campi->allUscita(ui->txtDataCambioEsercizio, [this] { RefreshInfoLifo(); });
    // The LIFO/FIFO line is refreshed both on change and on leaving the field, so it matches the
    // date however that was entered.
    connect(ui->txtDataCambioEsercizio, &TextBoxDate::Change, this, [this] { RefreshInfoLifo(); });
    m_campi->aggiungi(ui->txtCodCambioComag, GestoreCampi::Aspetto::SalvaValore);
    m_campi->validazione(ui->txtCodCambioComag, [this] { return validaCausale(); });
    CollegaF4(*m_campi, ui->txtCodCambioComag, [](clsRicerca &r, const QString &t) {
        return r.F4CauMag(t, Sessione::corrente().database().parametri());
    });
    CollegaEtichettaF4(ui->lblCod, ui->txtCodCambioComag);
    m_campi->aggiungi(ui->txtNumDocMov, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    m_campi->aggiungi(ui->txtSerieDocMov, GestoreCampi::Aspetto::Campo);
    m_campi->allUscita(ui->txtSerieDocMov,
                       [this] { ui->txtSerieDocMov->setText(ui->txtSerieDocMov->text().trimmed().toUpper()); });
    // Nine digits at most keep the number far below the limit of the toLongLong conversion used
    // later, so it cannot overflow.
    ui->txtNumDocMov->setMaxLength(9);
    ui->txtSerieDocMov->setMaxLength(2);
    // The closing date starts out locked on the proposal; this opens it, with the focus moved last
    // because a disabled field cannot take it.
    connect(ui->cmdImpostaDataDiversa, &QPushButton::clicked, this, [this] {
        ui->txtDataCambioEsercizio->setEnabled(true);
        ui->lblDataCambioEsercizio->setEnabled(true);
        ui->txtDataCambioEsercizio->setFocus(Qt::OtherFocusReason);
    });
    Carica_Parametri_Predefiniti();
}

frmChiusuraMagazzino::~frmChiusuraMagazzino() = default;

void frmChiusuraMagazzino::Carica_Parametri_Predefiniti()
{
    // The proposal is the last day of the fiscal year: a start on 01/01/2024 becomes 01/01/2025
    // and then 31/12/2024, and a start on 01/07/2023 gives 30/06/2024. Without a valid start the
    // field stays empty, which showEvent then reports.
    const QDate inizio = m_chiusura.inizioAnnoFiscale();
    ui->txtDataCambioEsercizio->setText(
        inizio.isValid() ? inizio.addYears(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")) : QString());
    // The date is typed only after asking for a different one.
    ui->txtDataCambioEsercizio->setEnabled(false);
    ui->lblDataCambioEsercizio->setEnabled(false);
    // The proposed reason is validated at once to fill in its description. The window is not
    // visible yet, so an unknown code passes without a message here.
    ui->txtCodCambioComag->setText(m_chiusura.causaleProposta());
    (void) validaCausale();
    const QDate schede = m_chiusura.dataUltimaStampaSchede();
    ui->txtDataUltimaStampaSchede->setText(schede.isValid() ? schede.toString(QStringLiteral("dd/MM/yyyy"))
                                                            : QStringLiteral("__/__/____"));
    // Called outright, so the line is right even when setting the date raised no change.
    RefreshInfoLifo();
}

// A window can be shown more than once, so the flag limits the warning and the initial focus to
// the first time.
void frmChiusuraMagazzino::showEvent(QShowEvent *e)
{
    DialogoElabora::showEvent(e);
    if (!m_primaVolta)
        return;
    m_primaVolta = false;
    // The zero timer puts the message off until the event loop runs again, so it does not block
    // inside the show event.
    if (!ui->txtDataCambioEsercizio->data().isValid())
        QTimer::singleShot(0, this, [this] {
            avvisi().beep();
            mostraAvviso(QStringLiteral(
                             "Attenzione: data inizio anno fiscale (di magazzino) non inserita in 'Parametri "
                             "Azienda'."),
                         windowTitle());
        });
    ui->txtCodCambioComag->setFocus(Qt::OtherFocusReason);
}

void frmChiusuraMagazzino::RefreshInfoLifo()
{
    ui->lblInfoLifo->setText(ChiusuraMagazzino::chiusuraAnnuale(ui->txtDataCambioEsercizio->data())
                                 ? QStringLiteral("AGGIORNAMENTO TABELLA DATI LIFO/FIFO")
                                 : QStringLiteral("NESSUN AGGIORNAMENTO TABELLA DATI LIFO/FIFO"));
}

// Returns false only for a code missing from the archive. An empty field is accepted here, as
// Verifica_campi_obbligatori is what makes it compulsory.
bool frmChiusuraMagazzino::validaCausale()
{
    // While a search is open the field may lose the focus to it; validating then would complain
    // about a text still being chosen.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    QLineEdit *c = ui->txtCodCambioComag;
    const QString t = c->text().trimmed();
    // Text with anything but digits is taken as words to search for, and an F4 is sent to the
    // field as if typed. The timer lets the current validation finish first, and having this
    // window as its context drops the call if the window is gone by then.
    if (ContieneNonCifre(t)) {
        QTimer::singleShot(0, this, [c] {
            QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
            QCoreApplication::sendEvent(c, &f4);
        });
        return true;
    }
    if (t.isEmpty()) {
        ui->txtDesCambioComag->clear();
        c->clear();
        return true;
    }
    // The formatted code is written back before the lookup, so the field shows exactly what was
    // searched.
    const QString k = FormattaCodice3Cifre(t);
    c->setText(k);
    const auto d = m_chiusura.descrizioneCausale(k);
    if (!d) {
        ui->txtDesCambioComag->clear();
        if (!isVisible())
            return false; // the proposal of the company table: told when the run checks it
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice causale di magazzino non in archivio."),
                     windowTitle() + QStringLiteral(" - Codice causale"));
        c->selectAll();
        return false;
    }
    ui->txtDesCambioComag->setText(*d);
    return true;
}

// Returns false in every case, so a check can report and stop in one statement. The field is
// enabled before it gets the focus, since the closing date may still be locked.
bool frmChiusuraMagazzino::rifiuta(QWidget *campo, const QString &testo, const QString &suffisso)
{
    avvisi().beep();
    mostraAvviso(testo, windowTitle() + suffisso);
    campo->setEnabled(true);
    campo->setFocus(Qt::OtherFocusReason);
    return false;
}

// Stops at the first failure, and the order counts: the other two dates are compared with the
// closing date, so that one must be valid first.
bool frmChiusuraMagazzino::Verifica_campi_obbligatori()
{
    const QDate chiusura = ui->txtDataCambioEsercizio->data();
    const QDate registrazione = ui->txtDataRegMov->data();
    const QDate documento = ui->txtDataDocMov->data();
    if (!chiusura.isValid()) {
        ui->lblDataCambioEsercizio->setEnabled(true);
        return rifiuta(ui->txtDataCambioEsercizio,
                       QStringLiteral("Campo obbligatorio"),
                       QStringLiteral(" - Data di cambio esercizio"));
    }
    // An empty text means the engine accepts the date; otherwise the text is the message to show.
    if (const QString rifiuto = m_chiusura.rifiutoDataChiusura(chiusura); !rifiuto.isEmpty()) {
        ui->lblDataCambioEsercizio->setEnabled(true);
        return rifiuta(ui->txtDataCambioEsercizio, rifiuto, QStringLiteral(" - Data di cambio esercizio"));
    }
    if (!registrazione.isValid())
        return rifiuta(ui->txtDataRegMov,
                       QStringLiteral("Campo obbligatorio"),
                       QStringLiteral(" - Data di registrazione"));
    // The registration must fall after the closing date, while the document may carry the same
    // day. With a closing on 31/12/2024, a registration on that day is refused and one on
    // 01/01/2025 passes; a document dated 31/12/2024 passes and one dated 30/12/2024 does not.
    if (registrazione <= chiusura)
        return rifiuta(ui->txtDataRegMov,
                       QStringLiteral("Data minore o uguale alla data di cambio esercizio, impossibile continuare."),
                       QStringLiteral(" - Data di registrazione"));
    if (!documento.isValid())
        return rifiuta(ui->txtDataDocMov,
                       QStringLiteral("Campo obbligatorio"),
                       QStringLiteral(" - Data documento per movimento"));
    if (documento < chiusura)
        return rifiuta(ui->txtDataDocMov,
                       QStringLiteral("Data minore della data di cambio esercizio"),
                       QStringLiteral(" - Data documento per movimentazione"));
    // An empty field converts to 0, so a missing number and a typed 0 get the same refusal.
    if (ui->txtNumDocMov->text().trimmed().toLongLong() == 0)
        return rifiuta(ui->txtNumDocMov,
                       QStringLiteral("Campo obbligatorio"),
                       QStringLiteral(" - Numero doc. iniziale per movimentazione"));
    // The opening rows need their reason: one the archive has.
    if (ui->txtCodCambioComag->text().trimmed().isEmpty())
        return rifiuta(ui->txtCodCambioComag, QStringLiteral("Campo obbligatorio"), QStringLiteral(" - Codice causale"));
    // Looked up again because validaCausale lets search text through, and the code proposed at
    // opening may have failed silently.
    if (!m_chiusura.descrizioneCausale(ui->txtCodCambioComag->text()))
        return rifiuta(ui->txtCodCambioComag,
                       QStringLiteral("Codice causale di magazzino non in archivio."),
                       QStringLiteral(" - Codice causale"));
    // Asked last, once everything else is in order. The answer becomes the result: a no leaves the
    // window open with its values.
    if (!ChiusuraMagazzino::chiusuraAnnuale(chiusura)) {
        avvisi().beep();
        return chiediSiNo(QStringLiteral("Attenzione, inserendo una data diversa dal 31/12/XX, non sarà aggiornata la "
                                         "tabella LIFO/FIFO, proseguo ugualmente?"),
                          windowTitle());
    }
    return true;
}

// Meant to be called after the checks, since it takes the fields as they are. The series is
// capitalised again in case its field was not left before the run.
ParametriChiusura frmChiusuraMagazzino::parametri() const
{
    ParametriChiusura p;
    p.dataChiusura = ui->txtDataCambioEsercizio->data();
    p.causale = ui->txtCodCambioComag->text().trimmed();
    p.numero = ui->txtNumDocMov->text().trimmed().toLongLong();
    p.serie = ui->txtSerieDocMov->text().trimmed().toUpper();
    p.dataDocumento = ui->txtDataDocMov->data();
    p.dataRegistrazione = ui->txtDataRegMov->data();
    p.metodo = MetodoValorizzazione(this);
    return p;
}

void frmChiusuraMagazzino::Elabora()
{
    if (!Verifica_campi_obbligatori())
        return;
    avvisi().cursoreAttesa(true);
    m_eseguita = m_chiusura.MakeCambioEsercizio(Sessione::corrente().IdPostazione, parametri());
    avvisi().cursoreAttesa(false);
    // accept gives the same dialog result for a failed run as for a completed one, so premutoOk is
    // what tells the two apart.
    premutoOk = m_eseguita;
    // The window closes whatever the run did, as after the confirmation was declined.
    accept();
}
