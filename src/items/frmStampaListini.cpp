/*
 * Collects the filters for a price-list print and passes them to StampaListini. CampiListini
 * handles the list, group and supplier fields, while the product line and deposit fields go
 * through validaCodice here. A default deposit is read when the dialog is built and proposed
 * whenever that field is found blank. Stampa trims the codes, refuses a bad item range or a
 * missing deposit, then builds the selection, the options and the report's named parameters from
 * the form.
 */
#include "items/frmStampaListini.h"
#include "printing/StampaArchivio.h"
#include "ui_frmStampaListini.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheTabelle.h"
#include "items/StampaAnagraficaListini.h"
#include "items/StampaListini.h"
#include "items/ui/CampiListini.h"
#include "items/ui/CampiStampaArticoli.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QKeyEvent>
#include <QTimer>

namespace {

// Asks the session again at each call instead of keeping a reference in the dialog.
DatabaseAzienda &dbStampaListini()
{
    return Sessione::corrente().database();
}

} // namespace

frmStampaListini::frmStampaListini(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmStampaListini>())
{
    ui->setupUi(this);
    m_listini = new CampiListini(this, *m_campi);
    // One window title heads all three messages; it is read once here, so a later change of title
    // would not reach them.
    CampiListini::Testi t;
    t.gruppo = QStringLiteral("Codice gruppo non in archivio.");
    t.titoloGruppo = windowTitle();
    t.sottogruppo = QStringLiteral("Codice sottogruppo non in archivio.");
    t.titoloSottogruppo = windowTitle();
    t.listino = QStringLiteral("Codice listino non in archivio.");
    t.titoloListino = windowTitle();
    m_listini->testi(t);
    m_listini->listino(ui->txtDaListino, ui->txtDaDesListino);
    m_listini->listino(ui->txtAListino, ui->txtADesListino);
    m_listini->gruppo(ui->txtCodiceGruppo,
                      ui->txtDescrizioneGruppo,
                      ui->txtCodiceSottogruppo,
                      ui->txtDescrizioneSottogruppo);
    m_listini->fornitore(ui->txtCodiceFornitore, ui->txtRagioneSocialeFornitore);
    // Descriptions only show what a code stands for, so they cannot be typed in.
    ui->txtDaDescrizioneArticolo->setEnabled(false);
    ui->txtADescrizioneArticolo->setEnabled(false);
    CollegaCodiceArticoloStampa(*m_campi, ui->txtDaCodiceArticolo, ui->txtDaDescrizioneArticolo, false);
    CollegaCodiceArticoloStampa(*m_campi, ui->txtACodiceArticolo, ui->txtADescrizioneArticolo, false);
    for (QLineEdit *e : {ui->txtDesLinea, ui->txtDesDeposito})
        e->setEnabled(false);
    ui->txtCodLinea->setMaxLength(13);
    ui->txtDeposito->setMaxLength(6);
    m_campi->aggiungi(ui->txtCodLinea, GestoreCampi::Aspetto::Campo);
    // The last argument is false: a line code may contain letters, so it is neither formatted to
    // six digits nor taken as a search text.
    m_campi->validazione(ui->txtCodLinea, [this] {
        return validaCodice(ui->txtCodLinea,
                            ui->txtDesLinea,
                            QStringLiteral("Linee prodotti"),
                            QStringLiteral("Codice linea"),
                            QStringLiteral("Descrizione linea"),
                            QStringLiteral("Codice linea non in archivio."),
                            false);
    });
    CollegaF4(*m_campi, ui->txtCodLinea, [](clsRicerca &r, const QString &t) {
        return r.F4Linee(t, dbStampaListini().parametri());
    });
    m_campi->aggiungi(ui->txtDeposito, GestoreCampi::Aspetto::Campo);
    // Coming back to a blank deposit proposes the default again. The empty message makes
    // validaCodice fill the description without complaining if that default is not found.
    m_campi->alFocus(ui->txtDeposito, [this] {
        if (ui->txtDeposito->text().trimmed().isEmpty() && !m_depositoPredefinito.isEmpty()) {
            ui->txtDeposito->setText(m_depositoPredefinito);
            (void) validaCodice(ui->txtDeposito,
                                ui->txtDesDeposito,
                                QStringLiteral("Depositi"),
                                QStringLiteral("Deposito"),
                                QStringLiteral("descrizione"),
                                QString(),
                                true);
        }
    });
    // The same check as on focus, but with a message, so an unknown deposit typed by the user is
    // refused.
    m_campi->validazione(ui->txtDeposito, [this] {
        return validaCodice(ui->txtDeposito,
                            ui->txtDesDeposito,
                            QStringLiteral("Depositi"),
                            QStringLiteral("Deposito"),
                            QStringLiteral("descrizione"),
                            QStringLiteral("Codice deposito non in archivio."),
                            true);
    });
    CollegaF4(*m_campi, ui->txtDeposito, [](clsRicerca &r, const QString &t) {
        return r.F4Depositi(t, dbStampaListini().parametri());
    });
    m_listini->comandi(ui->mnuStampa, ui->mnuEsci, [this] { Stampa(); });
    suInvio([this] { Stampa(); });
    ui->optLisPerCodice->setChecked(true);
    // Has to run before the test below, since m_depositoPredefinito is empty until then and
    // nothing would be proposed.
    Carica_Parametri_Predefiniti();
    // The field is filled at once, so the deposit is present even if the user prints without ever
    // entering it.
    if (ui->txtDeposito->text().isEmpty() && !m_depositoPredefinito.isEmpty()) {
        ui->txtDeposito->setText(m_depositoPredefinito);
        ui->txtDesDeposito->setText(GetDescrizioneDeposito(dbStampaListini(), m_depositoPredefinito));
    }
}

frmStampaListini::~frmStampaListini() = default;

void frmStampaListini::Carica_Parametri_Predefiniti()
{
    // Only the first company record is read. Without one the default stays empty, and both places
    // that propose it then leave the field blank.
    const auto r = RicercaChiave::primoRecord(dbStampaListini(),
                                              QStringLiteral("Tabella Azienda"),
                                              {QStringLiteral("Deposito")});
    m_depositoPredefinito = r ? r->VT(0).trimmed() : QString();
}

// Shared check for the line and deposit fields: it normalises the code, reads its row in tabella
// and shows the value of colonnaDescrizione. False keeps the refused code in the field; true
// covers a found code, an empty one, a running lookup and a search that has just been started.
bool frmStampaListini::validaCodice(QLineEdit *codice,
                                    QLineEdit *descrizione,
                                    const QString &tabella,
                                    const QString &colonna,
                                    const QString &colonnaDescrizione,
                                    const QString &messaggio,
                                    bool seiCifre)
{
    // A lookup in progress will supply the code itself, so the partial text is let through.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    QString k = codice->text().trimmed();
    // In a six-digit field, text such as "ROMA" is a search by name, not a code. The F4 key is
    // sent to the field to open its lookup, but only after control returns to the event loop, so
    // the lookup does not start inside the validation still under way. With the dialog as context,
    // the timer does not fire once the dialog is gone.
    if (seiCifre && ContieneNonCifre(k)) {
        QTimer::singleShot(0, this, [codice] {
            QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
            QCoreApplication::sendEvent(codice, &f4);
        });
        return true;
    }
    // An empty text is kept out of the formatting, so that it still counts as empty below.
    if (seiCifre && !k.isEmpty())
        k = FormattaCodice6Cifre(k);
    // Written back before the read, so the field shows exactly the key that is searched.
    codice->setText(k);
    if (k.isEmpty()) {
        descrizione->clear();
        return true;
    }
    const auto r = RicercaChiave::leggi(dbStampaListini(), tabella, {k}, {colonnaDescrizione});
    if (!r) {
        // An empty messaggio turns refusal off: the code passes although no row was found.
        if (messaggio.isEmpty())
            return true;
        avvisi().beep();
        mostraAvviso(messaggio, windowTitle());
        // The refused code is selected, so typing replaces it.
        codice->selectAll();
        return false;
    }
    descrizione->setText(r->VT(0).trimmed());
    return true;
}

void frmStampaListini::Stampa()
{
    // The codes are read from the fields several times below, as filters and as report texts;
    // trimming them in place keeps both uses equal.
    for (QLineEdit *e : {ui->txtDaCodiceArticolo,
                         ui->txtACodiceArticolo,
                         ui->txtCodiceGruppo,
                         ui->txtCodiceSottogruppo,
                         ui->txtCodiceFornitore,
                         ui->txtCodLinea})
        e->setText(e->text().trimmed());
    if (!IntervalloArticoliValido(ui->txtDaCodiceArticolo, ui->txtACodiceArticolo, windowTitle()))
        return;
    // The deposit is required, yet it is not part of the selection: it reaches the report only
    // through @deposito and @desdeposito.
    if (ui->txtDeposito->text().trimmed().isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Campo obbligatorio."), windowTitle());
        ui->txtDeposito->setFocus(Qt::OtherFocusReason);
        return;
    }
    // These values choose the rows to print. Lists and items are ranges, the other codes are
    // single values.
    StampaListini::Selezione s;
    s.daListino = ui->txtDaListino->text();
    s.aListino = ui->txtAListino->text();
    s.daArticolo = ui->txtDaCodiceArticolo->text();
    s.aArticolo = ui->txtACodiceArticolo->text();
    s.gruppo = ui->txtCodiceGruppo->text();
    s.sottogruppo = ui->txtCodiceSottogruppo->text();
    s.fornitore = ui->txtCodiceFornitore->text();
    s.linea = ui->txtCodLinea->text();
    s.includiObsoleti = ui->chkIncludiObsoleti->isChecked();
    StampaListini::Opzioni o;
    o.stampaSconti = ui->optLisStampaSconti->isChecked();
    o.soloPrezziScontati = ui->chkSoloPrezzi->isChecked();
    // Texts the report refers to by name. Codes already in the selection are taken from it, so the
    // printed filters match those applied.
    const StampaArchivio::Testi parametri{
        {QStringLiteral("@dacodice"), s.daArticolo},
        {QStringLiteral("@dadescrizione"), ui->txtDaDescrizioneArticolo->text()},
        {QStringLiteral("@acodice"), s.aArticolo},
        {QStringLiteral("@adescrizione"), ui->txtADescrizioneArticolo->text()},
        {QStringLiteral("@gruppo"), s.gruppo},
        {QStringLiteral("@sottogruppo"), s.sottogruppo},
        {QStringLiteral("@desgruppo"), ui->txtDescrizioneGruppo->text()},
        {QStringLiteral("@dessottogruppo"), ui->txtDescrizioneSottogruppo->text()},
        {QStringLiteral("@fornitore"), s.fornitore},
        {QStringLiteral("@ragfornitore"), ui->txtRagioneSocialeFornitore->text()},
        {QStringLiteral("@deposito"), ui->txtDeposito->text()},
        {QStringLiteral("@desdeposito"), ui->txtDesDeposito->text()},
        {QStringLiteral("@linea"), s.linea},
        {QStringLiteral("@deslinea"), ui->txtDesLinea->text()},
        {QStringLiteral("@elaboratopresso"), StampaArchivio::elaboratoPresso()},
    };
    // Only the group option changes the kind of report. Order is a separate flag: false, the
    // starting state with optLisPerCodice checked, means not by description.
    const auto tipo = ui->optPerGruppo->isChecked() ? StampaListini::Tipo::PerGruppo : StampaListini::Tipo::Completa;
    (void) StampaListini::stampa(dbStampaListini(),
                                 tipo,
                                 ui->optLisPerDescrizione->isChecked(),
                                 s,
                                 o,
                                 parametri,
                                 parentWidget() ? parentWidget() : this);
}
