/*
 * Collects the filters for a range of DDT and the data of the invoices to come, has the planner
 * group them and asks for confirmation before the generation run. Accepting a causal code sets the
 * series, and the series sets the number, so changes along that chain end in ricalcolaNumero.
 * Elabora copies the fields into two plain structures, plans, writes the plan to the company's
 * plan folder and then confirms by a question or by manual selection. The result leaves through
 * the session's consegna values and through the lock, both set after the confirmation. The two
 * saved options are written once, at close or on destruction.
 */
#include "documents/frmFatturaDifferita.h"
#include "ui_frmFatturaDifferita.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "documents/FatturazioneDifferita.h"
#include "documents/frmSelezionaDDT.h"
#include "documents/ui/CampiGenerazione.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "rules/SerieDocumenti.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMdiSubWindow>
#include <QToolBar>

namespace fattura_differita {

// The constructor reads this key and scriviImpostazioni writes it, so changing the text would
// orphan the choice already saved.
const QString RifRiepiloga = QStringLiteral("Fattura Differita - RiepilogaArticoliPerQuantità");
const QString RifSelezioneManuale = QStringLiteral("Fattura Differita - Selezione manuale DDT");

// Asks the session at each call instead of keeping a reference, so the dialog works on the
// database the session holds at that moment.
DatabaseAzienda &dbFattureDifferite()
{
    return Sessione::corrente().database();
}

// Formats the parsed date rather than the characters in the field, so the text has the same form
// as the dates the dialog fills in itself.
QString testoDataCampo(const TextBoxDate *d)
{
    return TestoData(d->data());
}

} // namespace fattura_differita

using namespace fattura_differita;

// Wires the fields first and fills them afterwards. The defaults run through validaCausale, and
// the number is worked out from the series that leaves behind, so the filling steps at the end
// depend on their order.
frmFatturaDifferita::frmFatturaDifferita(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmFatturaDifferita>())
{
    ui->setupUi(this);
    const CampiGenerazione::Barra barra = CampiGenerazione::creaBarra(this, "tlbStandard", QStringLiteral("Annulla"));
    m_barra = barra.barra;
    // The field being edited is validated before the run starts; if it refuses its value, Elabora
    // is not called and the dialog stays as it is.
    connect(barra.ok, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Elabora();
    });
    connect(barra.esci, &QAction::triggered, this, &QWidget::close);
    suInvio([this] { Elabora(); });
    suEsc([this] { close(); });

    // The lambda captures d by value because the loop variable is gone when validation runs, while
    // the widget itself lives as long as the dialog.
    for (TextBoxDate *d : {ui->txtDaDataDDT, ui->txtADataDDT, ui->txtDataDoc, ui->txtCompetenzaIVA}) {
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    }
    // A valid date is left alone when the field gets the focus; an empty or invalid one becomes
    // today.
    m_campi->alFocus(ui->txtDataDoc, [this] {
        if (!ui->txtDataDoc->data().isValid())
            ui->txtDataDoc->setText(TestoData(QDate::currentDate()));
    });
    // Proposes the VAT date without replacing a valid one. The end of the DDT range comes first
    // and the document date second: with a range ending 31/01 and a document dated 05/02 the
    // proposal is 31/01. If neither is valid the field stays as it is.
    m_campi->alFocus(ui->txtCompetenzaIVA, [this] {
        if (ui->txtCompetenzaIVA->data().isValid())
            return;
        if (ui->txtADataDDT->data().isValid())
            ui->txtCompetenzaIVA->setText(testoDataCampo(ui->txtADataDDT));
        else if (ui->txtDataDoc->data().isValid())
            ui->txtCompetenzaIVA->setText(testoDataCampo(ui->txtDataDoc));
    });

    for (QLineEdit *c : {ui->txtDaCodCli, ui->txtACodCli}) {
        m_campi->aggiungi(c);
        m_campi->validazione(c,
                             [c] { return CampiGenerazione::validaCodiceCliFor(c, CampiGenerazione::ricercaCliente); });
        CollegaF4(*m_campi, c, CampiGenerazione::ricercaCliente);
    }
    // The filter keeps these fields numeric because Elabora reads them with toLongLong, which
    // gives 0 for text it cannot convert.
    for (QLineEdit *c : {ui->txtDaNumDDT, ui->txtANumDDT, ui->txtNumeroDoc})
        m_campi->aggiungi(c, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    // Validation only puts the series in upper case and never refuses it.
    for (QLineEdit *c : {ui->txtDaSeDDT, ui->txtASeDDT}) {
        m_campi->aggiungi(c);
        m_campi->validazione(c, [c] {
            c->setText(c->text().toUpper());
            return true;
        });
    }
    m_campi->aggiungi(ui->txtCodiceCausaleDDT);
    m_campi->validazione(ui->txtCodiceCausaleDDT, [this] {
        return CampiGenerazione::validaCausaleDescritta(this,
                                                        dbFattureDifferite(),
                                                        ui->txtCodiceCausaleDDT,
                                                        ui->txtDescrizioneCausaleDDT,
                                                        CampiGenerazione::ricercaCausale,
                                                        false);
    });
    CollegaF4(*m_campi, ui->txtCodiceCausaleDDT, CampiGenerazione::ricercaCausale);
    m_campi->aggiungi(ui->txtCodiceCausale);
    m_campi->validazione(ui->txtCodiceCausale, [this] { return validaCausale(); });
    CollegaF4(*m_campi, ui->txtCodiceCausale, CampiGenerazione::ricercaCausale);

    m_campi->aggiungi(ui->txtSerieDoc);
    m_campi->validazione(ui->txtSerieDoc, [this] {
        ui->txtSerieDoc->setText(ui->txtSerieDoc->text().toUpper());
        return true;
    });
    // m_serieProposta is still empty at this point; validaCausale assigns it later, once a causal
    // code has been accepted.
    CampiGenerazione::collegaSerieNumero(*m_campi,
                                         ui->txtSerieDoc,
                                         ui->txtNumeroDoc,
                                         ui->txtDataDoc,
                                         m_serieProposta,
                                         [this] { ricalcolaNumero(); });
    // Replaces the typed number with the one NumeroFatturaLibero returns for the current series.
    // Nothing is refused here: an empty field is read as 0 and goes through the same call.
    m_campi->validazione(ui->txtNumeroDoc, [this] {
        const qint64 n = ui->txtNumeroDoc->text().trimmed().toLongLong();
        ui->txtNumeroDoc->setText(
            QString::number(NumeroFatturaLibero(dbFattureDifferite(), n, ui->txtSerieDoc->text().trimmed())));
        return true;
    });
    m_campi->aggiungi(ui->cmbTipoRaggruppamento);
    m_campi->aggiungi(ui->chkSelezioneManualeDDT);
    // The two option buttons only change the status bar text. The choice itself is read from the
    // buttons in Elabora, so no state has to be kept in step here.
    connect(ui->optTipoElaborazione0, &QAbstractButton::clicked, this, [] {
        MessaggioBarraStato(QStringLiteral(" Fatturazione in prova (senza aggiornamenti)."));
    });
    connect(ui->optTipoElaborazione1, &QAbstractButton::clicked, this, [] {
        MessaggioBarraStato(QStringLiteral(" Fatturazione definitiva (con aggiornamenti)."));
    });
    // A trial on a server database runs in one transaction that other saves wait for.
    ui->lblAttesaProva->setVisible(dbFattureDifferite().motore() == MotoreDb::Postgres);

    // The causal code comes first because it can set the series; Init_Campi then computes the
    // number for that series.
    Carica_Parametri_Predefiniti();
    Init_Campi();
    ui->cmbTipoRaggruppamento->addItems(
        {QStringLiteral("Standard"), QStringLiteral("Riepiloga articoli D.d.T. per quantità")});
    // The stored value is the index of the combo box, 0 or 1. A missing value or anything other
    // than "1" selects the standard grouping, so an index out of range cannot come from the
    // settings.
    const QString riepiloga = LeggiRiferimento(RifRiepiloga, QStringLiteral("0")).trimmed();
    ui->cmbTipoRaggruppamento->setCurrentIndex(riepiloga == QLatin1String("1") ? 1 : 0);
    ui->chkSelezioneManualeDDT->setChecked(LeggiRiferimento(RifSelezioneManuale).trimmed() == QLatin1String("1"));
    // Comes after the defaults and the saved options, so it sees the complete starting values.
    m_campi->accettaValori();
    adjustSize();
    CentraForm(this);
}

// Covers a dialog destroyed without a close event. The widgets can still be read here because ui
// is destroyed after the destructor's body, and the flag makes the call do nothing if closeEvent
// has already saved.
frmFatturaDifferita::~frmFatturaDifferita()
{
    scriviImpostazioni();
}

QAction *frmFatturaDifferita::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

void frmFatturaDifferita::closeEvent(QCloseEvent *e)
{
    scriviImpostazioni();
    DialogoBase::closeEvent(e);
}

// Reached from both closeEvent and the destructor, and writes at most once. With the database
// closed it returns before setting the flag, so a later call can still save.
void frmFatturaDifferita::scriviImpostazioni()
{
    if (m_impostazioniScritte || !dbFattureDifferite().aperto())
        return;
    m_impostazioniScritte = true;
    (void) ScriviRiferimento(RifRiepiloga, QString::number(ui->cmbTipoRaggruppamento->currentIndex()));
    (void) ScriviRiferimento(RifSelezioneManuale,
                             ui->chkSelezioneManualeDDT->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// Without a stored default the causal fields stay empty. Otherwise the code goes through the same
// check as typed input, which also fills the description, the series and the number.
void frmFatturaDifferita::Carica_Parametri_Predefiniti()
{
    const auto causale = CampiGenerazione::causalePredefinita(dbFattureDifferite(),
                                                              QStringLiteral("Codice causale fatture diff"));
    if (!causale)
        return;
    ui->txtCodiceCausale->setText(*causale);
    (void) validaCausale();
}

// Proposes the current month up to today: opened on 17 March, the range is 01/03 to 17/03. Setting
// the mode to 0 here is what lets a cancelled dialog be told apart from a confirmed one.
void frmFatturaDifferita::Init_Campi()
{
    ui->txtDaSeDDT->setText(QStringLiteral("*"));
    ui->txtASeDDT->setText(QStringLiteral("*"));
    const QDate oggi = QDate::currentDate();
    ui->txtDaDataDDT->setText(TestoData(QDate(oggi.year(), oggi.month(), 1)));
    ui->txtADataDDT->setText(TestoData(oggi));
    ui->txtDataDoc->setText(TestoData(oggi));
    ricalcolaNumero();
    Sessione::corrente().consegna.ModoGenerazione = 0;
}

qint64 frmFatturaDifferita::Trova_numero_doc()
{
    return TrovaNumeroFattura(dbFattureDifferite(), ui->txtSerieDoc->text().trimmed());
}

// Overwrites whatever the number field holds, including a typed number, so it belongs after a
// change of series or an abandoned plan.
void frmFatturaDifferita::ricalcolaNumero()
{
    ui->txtNumeroDoc->setText(QString::number(Trova_numero_doc()));
}

// Returns false only for a code whose counterpart is not "C". An accepted code refreshes the
// description, the proposed series and the number, in that order.
bool frmFatturaDifferita::validaCausale()
{
    QLineEdit *c = ui->txtCodiceCausale;
    // While a search is in progress the code is accepted unchecked, so this validation neither
    // opens a second search nor shows a warning on top of it.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    // Text with a non-digit is treated as something to search for. The field is read again below,
    // so whatever it holds after the search is what gets formatted and checked.
    if (ContieneNonCifre(c->text().trimmed()))
        ApriRicercaDaCampo(c, CampiGenerazione::ricercaCausale, {});
    c->setText(FormattaCodice3CifreBis(c->text().trimmed()));
    // An empty code passes so that the user can move on; Verifica_campi_obbligatori stops it when
    // the run is started.
    if (c->text().isEmpty())
        return true;
    ui->txtDescrizioneCausale->setText(GetDescrizioneCausale(dbFattureDifferite(), c->text()));
    if (GetControparte(dbFattureDifferite(), c->text()) != QLatin1String("C")) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Causale di magazzino non utilizzabile."),
                     windowTitle() + QStringLiteral(" - Codice causale"));
        return false;
    }
    // The unexpanded mask is kept because the series link and the manual selection also use it;
    // the field gets the mask expanded with the document date. The series must be in place before
    // the number is recalculated, as Trova_numero_doc reads it from the field.
    m_serieProposta = GetSerieProposta(dbFattureDifferite(), c->text());
    ui->txtSerieDoc->setText(EspandiMascheraNumero(m_serieProposta, ui->txtDataDoc->Text()));
    ricalcolaNumero();
    return true;
}

bool frmFatturaDifferita::Verifica_campi_obbligatori()
{
    // Always returns false, so each check can warn, move the focus and leave in one statement. The
    // first failing check is the only one reported.
    const auto rifiuta = [this](const QString &testo, QWidget *campo) {
        avvisi().beep();
        mostraAvviso(testo, windowTitle());
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    };
    if (ui->txtCodiceCausale->text().trimmed().isEmpty())
        return rifiuta(QStringLiteral("Il codice causale di magazzino e' un campo obbligatorio."), ui->txtCodiceCausale);
    if (!ui->txtDataDoc->data().isValid())
        return rifiuta(QStringLiteral("La data del documento da generare e' obbligatoria!"), ui->txtDataDoc);
    // The VAT date is tested only when a number is present; with both missing, the message about
    // the number is the one shown.
    if (!ui->txtNumeroDoc->text().trimmed().isEmpty() && !ui->txtCompetenzaIVA->data().isValid())
        return rifiuta(QStringLiteral("La data di competenza dell'IVA è un campo obbligatorio"), ui->txtCompetenzaIVA);
    if (ui->txtNumeroDoc->text().trimmed().isEmpty())
        return rifiuta(QStringLiteral("Il numero progressivo del documento da generare e' obbligatorio!"),
                       ui->txtNumeroDoc);
    return true;
}

// Windows are recognised by objectName, so renaming one of the listed forms would make it count as
// open and block trial runs. With the main window, a document window and one other form visible,
// the result is 1.
int frmFatturaDifferita::VerificaFormAperte() const
{
    static const QStringList ammesse{QStringLiteral("frmCorvella"),
                                     QStringLiteral("frmDocumentiVendita"),
                                     QStringLiteral("frmFatturaDifferita")};
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip
            || ammesse.contains(w->objectName()))
            continue;
        ++n;
    }
    // Forms inside an MDI area are not top-level widgets, so the loop above misses them. The name
    // tested is that of the form inside the subwindow, not of the frame around it.
    for (QWidget *w : QApplication::allWidgets())
        if (auto *s = qobject_cast<QMdiSubWindow *>(w);
            s && s->isVisible() && s->widget() && !ammesse.contains(s->widget()->objectName()))
            ++n;
    return n;
}

// Goes from checks to normalised fields, lock, plan, plan file and confirmation. Each early return
// leaves the dialog open, and the session's run values are untouched until the confirmation.
void frmFatturaDifferita::Elabora()
{
    Sessione &sessione = Sessione::corrente();
    if (ui->optTipoElaborazione0->isChecked() && VerificaFormAperte() > 0) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("L'elaborazione delle fatture differite 'in prova', richiede che siano 'chiuse' "
                                    "tutte le finestre del programma.\nChiudere tutte le finestre 'aperte' nel "
                                    "programma e rilanciare l'elaborazione 'in prova' oppure se possibile lanciare "
                                    "l'elaborazione 'in definitiva'."),
                     windowTitle());
        return;
    }
    if (!Verifica_campi_obbligatori())
        return;
    const QString serie = ui->txtSerieDoc->text().trimmed();
    // The number is looked up again because documents may have been saved since the field was
    // validated. It goes back into the field, from which the plan data takes it.
    ui->txtNumeroDoc->setText(QString::number(
        NumeroFatturaLibero(dbFattureDifferite(), ui->txtNumeroDoc->text().trimmed().toLongLong(), serie)));

    // Empty bounds become the widest range and are shown in the fields, so the user sees what was
    // selected.
    if (ui->txtDaCodCli->text().trimmed().isEmpty())
        ui->txtDaCodCli->setText(QStringLiteral("000001"));
    if (ui->txtACodCli->text().trimmed().isEmpty())
        ui->txtACodCli->setText(QStringLiteral("999999"));
    // The codes are compared as numbers: from 000100 to 000020 is refused because 20 is less than
    // 100.
    if (ui->txtACodCli->text().trimmed().toLongLong() < ui->txtDaCodCli->text().trimmed().toLongLong()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore inferiore al precedente."), windowTitle());
        ui->txtDaCodCli->setFocus(Qt::OtherFocusReason);
        ui->txtDaCodCli->selectAll();
        return;
    }
    if (!ui->txtDaDataDDT->data().isValid())
        ui->txtDaDataDDT->setText(QStringLiteral("01/01/1901"));
    if (!ui->txtADataDDT->data().isValid())
        ui->txtADataDDT->setText(QStringLiteral("01/01/2099"));
    if (ui->txtDaNumDDT->text().trimmed().isEmpty())
        ui->txtDaNumDDT->setText(QStringLiteral("1"));
    if (ui->txtANumDDT->text().trimmed().isEmpty())
        ui->txtANumDDT->setText(QStringLiteral("999999"));
    m_campi->accettaValori();

    const QString cartella = CartellaPiani(dbFattureDifferite(), sessione.CodiceAziendaAttiva);
    // The lock is taken before planning because the plan is written to a folder that other runs
    // can use too. It stays in a local variable, so any return before the final move destroys it.
    auto blocco = std::make_unique<BloccoPiano>(cartella, TipoPiano::FatturaDifferita);
    if (!blocco->acquisisci())
        return;

    SelezioneDDTDaFatturare s;
    s.daData = ui->txtDaDataDDT->data();
    s.aData = ui->txtADataDDT->data();
    s.daCliente = ui->txtDaCodCli->text().trimmed().toLongLong();
    s.aCliente = ui->txtACodCli->text().trimmed().toLongLong();
    s.daNumero = ui->txtDaNumDDT->text().trimmed().toLongLong();
    s.aNumero = ui->txtANumDDT->text().trimmed().toLongLong();
    s.daSerie = ui->txtDaSeDDT->text().trimmed();
    s.aSerie = ui->txtASeDDT->text().trimmed();
    s.causaleDDT = ui->txtCodiceCausaleDDT->text().trimmed();
    DatiFattureDifferite dati;
    dati.causale = ui->txtCodiceCausale->text().trimmed();
    dati.descrizioneCausale = ui->txtDescrizioneCausale->text();
    dati.data = ui->txtDataDoc->Text();
    dati.serie = serie;
    dati.numero = ui->txtNumeroDoc->text().trimmed().toLongLong();
    dati.competenza = testoDataCampo(ui->txtCompetenzaIVA);

    avvisi().cursoreAttesa(true);
    // Marks left by an interrupted run of an earlier version would hide their DDT for good.
    (void) RipristinaFlagDDTGiaConsiderati(dbFattureDifferite(), s.daData, s.aData);
    // An empty result means that planning failed, while a plan with zero invoices is a valid
    // outcome handled further down.
    const auto piano = PianificaFattureDifferite(dbFattureDifferite(), s, dati);
    avvisi().cursoreAttesa(false);
    ui->stbStato->clear();
    if (!piano) {
        // The failure that stopped the planning is shown, never swallowed.
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore non gestito. Codice: ")
                         + QString::number(dbFattureDifferite().ultimoErrore().numero) + QLatin1Char(' ')
                         + dbFattureDifferite().ultimoErrore().descrizione,
                     windowTitle());
        return;
    }
    // The rows are written before the confirmation, since the manual selection opens on the
    // generated invoices. Refusing afterwards leaves the file written but the mode at 0.
    if (!ScriviPiano(cartella, TipoPiano::FatturaDifferita, piano->righe))
        return;
    if (piano->fatture == 0) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Nessun documento da elaborare."), windowTitle());
        ricalcolaNumero();
        return;
    }
    avvisi().beep();
    if (ui->chkSelezioneManualeDDT->isChecked()) {
        avvisi().beep();
        frmSelezionaDDT selezione(this);
        selezione.imposta(dati.causale,
                          dati.descrizioneCausale,
                          m_serieProposta,
                          ui->txtDataDoc->Text(),
                          serie,
                          ui->txtCompetenzaIVA->Text());
        selezione.CaricaFattureGenerate();
        selezione.exec();
        // The selection form's own flag decides, not the value returned by exec. Without its
        // confirmation the number is proposed afresh and this dialog stays open.
        if (!selezione.premutoOk()) {
            ricalcolaNumero();
            return;
        }
    } else if (avvisi().domanda(QStringLiteral("Possono essere generate n. ") + QString::number(piano->fatture)
                                    + QStringLiteral(" fatture.\nProcede con la loro generazione?"),
                                windowTitle(),
                                Avvisi::Pulsanti::SiNo,
                                Avvisi::Icona::Domanda,
                                Avvisi::Risposta::Si)
               != Avvisi::Risposta::Si) {
        ricalcolaNumero();
        return;
    }
    sessione.consegna.ModoGenerazione = ui->optTipoElaborazione1->isChecked() ? 1 : 2;
    sessione.consegna.RiepilogaPerQuantita = ui->cmbTipoRaggruppamento->currentIndex() == 1;
    // The lock must move to the member before accept, because the caller collects it with
    // prendiBlocco after the dialog ends and the local variable is destroyed on return.
    m_blocco = std::move(blocco);
    accept();
}
