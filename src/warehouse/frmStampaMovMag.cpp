/*
 * Collects the filters for the warehouse movement print and runs the print engine with a progress
 * callback that the user can interrupt. The constructor wires each field to its formatting,
 * archive check and search, then selection() turns the widgets into one plain structure for either
 * output. Both print methods share FlagBreak: they clear it, the toolbar button raises it, and the
 * callback from avanzamento() reports it back to the engine. Events are processed during a run, so
 * the code after each run allows for the window having been destroyed meanwhile.
 */
#include "warehouse/frmStampaMovMag.h"
#include "ui_frmStampaMovMag.h"

#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "warehouse/MovimentiArticolo.h"
#include "warehouse/ui/CampiStampaMagazzino.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QToolBar>

namespace {

// Asked of the session at each call, so the field checks and searches use its current database,
// while m_motore receives the one in force when the window is built.
DatabaseAzienda &dbStampa()
{
    return Sessione::corrente().database();
}

} // namespace

frmStampaMovMag::frmStampaMovMag(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmStampaMovMag>())
    , m_motore(dbStampa())
    , m_tipoMov(new QButtonGroup(this))
    , m_tipoCon(new QButtonGroup(this))
{
    ui->setupUi(this);
    preparaStampa();
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *interrompi = aggiungiStrumento(m_barra,
                                            "mnuInterrompi",
                                            QStringLiteral("Interrompi"),
                                            "process-stop",
                                            QStyle::SP_BrowserStop);
    // The click only raises the flag. It can arrive during a print because avanzamento() processes
    // events, and it takes effect when that callback next returns.
    connect(interrompi, &QAction::triggered, this, [this] { FlagBreak = true; });
    m_barra->insertAction(strumentoPerNome(m_barra, QStringLiteral("mnuEsci")), interrompi);
    registraStrumenti(this,
                      {strumentoPerNome(m_barra, QStringLiteral("mnuStampa")),
                       interrompi,
                       strumentoPerNome(m_barra, QStringLiteral("mnuEsci"))});
    // The ids given here are what selezione() reads back, so they must follow the number in the
    // widget name: optTipoMov_1 gets id 1, which becomes "C". The buttons are found by name, so
    // renaming one in the form breaks this loop without a compile error.
    for (int i = 0; i < 3; ++i) {
        m_tipoMov->addButton(findChild<QRadioButton *>(QStringLiteral("optTipoMov_%1").arg(i)), i);
        m_tipoCon->addButton(findChild<QRadioButton *>(QStringLiteral("optTipoControparte_%1").arg(i)), i);
    }
    ui->txtRighePagina->setText(QStringLiteral("105"));

    using A = GestoreCampi::Aspetto;
    using F = GestoreCampi::Filtro;
    const auto parametri = [] { return dbStampa().parametri(); };

    CampoCodice causale;
    causale.cifre = true;
    causale.formatta = [](const QString &t) { return FormattaCodice3Cifre(t); };
    // An unknown code gives nullopt instead of an empty text, which keeps it distinct from a known
    // code whose description is blank.
    causale.descrivi = [](const QString &k) {
        return EsisteCausaleMagazzino(dbStampa(), k) ? std::optional<QString>(GetDescrizioneCausale(dbStampa(), k))
                                                     : std::nullopt;
    };
    causale.messaggio = QStringLiteral("Codice causale di magazzino non in archivio.");
    causale.cerca = RicercaCodice([parametri](const QString &t) { return OggettoRicerca().F4CauMag(t, parametri()); });
    causale.descrizione = ui->txtDesCausale;
    causale.etichetta = ui->lblCausale;
    codiceArchivio(ui->txtCodCausale, causale);

    codiceArchivio(ui->txtDaDeposito, CampoDeposito(ui->txtDesDaDeposito, ui->lblDaDeposito));
    codiceArchivio(ui->txtADeposito, CampoDeposito(ui->txtDesADeposito, ui->lblADeposito));

    CampoCodice controparte;
    controparte.cifre = true;
    controparte.formatta = [](const QString &t) { return FormattaCodice6CifreTesto(t); };
    // The counterpart kind is read when the check runs, not when it is registered, so the same
    // field follows the radio buttons without being wired again.
    controparte.descrivi = [this](const QString &k) {
        return EsisteCliFor(dbStampa(), k, tipoControparte())
                   ? std::optional<QString>(GetRagioneSocialeCliFor(dbStampa(), k, tipoControparte()))
                   : std::nullopt;
    };
    controparte.messaggio = QStringLiteral("Codice Cli/For non in archivio.");
    controparte.cerca = RicercaCodice([this, parametri](const QString &t) {
        // With no counterpart kind selected there is no archive to search, so the typed text is
        // returned unchanged and no search opens.
        return tipoControparte().isEmpty() ? t : OggettoRicerca().F4CliFor(t, parametri(), tipoControparte());
    });
    controparte.descrizione = ui->txtRagSoc;
    controparte.etichetta = ui->lblCliFor;
    codiceArchivio(ui->txtCodCliFor, controparte);

    CollegaIntervalloArticoli(*m_campi, IntervalloArticoliDi(*ui), this);
    // The lot lookups run no check afterwards.
    for (QLineEdit *l : {ui->txtDaLotto, ui->txtALotto}) {
        m_campi->aggiungi(l, A::Campo);
        CollegaF4(l,
                  [this, parametri](clsRicerca &r, const QString &t) {
                      // Both ends of the lot range search under the item in the "from" field; the
                      // "to" item plays no part.
                      return r.F4Lotti(ui->txtDaCodiceArticolo->text().trimmed(), t, parametri());
                  },
                  {});
    }
    CollegaEtichettaF4(ui->lblDaLotto, ui->txtDaLotto);
    CollegaEtichettaF4(ui->lblALotto, ui->txtALotto);
    for (QLineEdit *n : {ui->txtDaNumReg, ui->txtANumReg, ui->txtDaNumeroDoc, ui->txtANumeroDoc, ui->txtRighePagina})
        m_campi->aggiungi(n, A::Campo, F::SoloNumeri);
    for (QLineEdit *m : {ui->txtSerieDoc, ui->txtCodiceStatistico}) {
        m_campi->aggiungi(m, A::Campo);
        // Upper-cased on leaving the field, so selezione() only has to trim it.
        m_campi->allUscita(m, [m] { m->setText(m->text().toUpper()); });
    }
    for (TextBoxDate *d : {ui->txtDaDataReg, ui->txtADataReg, ui->txtDaDataDoc, ui->txtADataDoc}) {
        m_campi->aggiungi(d, A::Proprio);
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    }
    for (QWidget *o : {static_cast<QWidget *>(ui->chkTotaleVal),
                       static_cast<QWidget *>(ui->chkTotaleQtà),
                       static_cast<QWidget *>(ui->chkValoreNettoSconti)})
        m_campi->aggiungi(o, A::Proprio);
    // One pass covers the buttons of both groups, joined into a single list.
    for (QAbstractButton *b : m_tipoMov->buttons() + m_tipoCon->buttons())
        m_campi->aggiungi(b, A::Proprio);
    for (QWidget *w : {ui->txtDesCausale,
                       ui->txtRagSoc,
                       ui->txtDaDescrizioneArticolo,
                       ui->txtADescrizioneArticolo,
                       ui->txtDesDaDeposito,
                       ui->txtDesADeposito})
        ColoreControlloInattivo(w);
    connect(m_tipoCon, &QButtonGroup::idClicked, this, [this] { cambiaControparte(); });
    connect(m_tipoMov, &QButtonGroup::idClicked, this, [this](int id) {
        MessaggioBarraStato(m_tipoMov->button(id)->statusTip());
    });
    // F3 on the lots: the lot archive.
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        // Only a plain F3 on one of the two lot fields is handled; with a modifier, or on another
        // field, the handler returns false.
        if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier
            && (m_campi->campoAttivo() == ui->txtDaLotto || m_campi->campoAttivo() == ui->txtALotto)) {
            RegistroFinestre::eseguiComando(QStringLiteral("mnuAnagraficaLotti"));
            return true;
        }
        return false;
    });
    // Every movement and counterpart: the form's two checked buttons share one parent, so the
    // second unchecked the first before the groups took them.
    m_tipoMov->button(0)->setChecked(true);
    m_tipoCon->button(0)->setChecked(true);
    // idClicked is emitted for clicks, not for setChecked(), so the counterpart fields have to be
    // brought in line with the starting choice by an explicit call.
    cambiaControparte();
    PrimoCampoAllApertura(this, ui->txtCodCausale);
    statoDelCampo(ui->lblStato);
    setWindowTitle(QStringLiteral("Stampa movimenti magazzino"));
}

frmStampaMovMag::~frmStampaMovMag() = default;

QString frmStampaMovMag::tipoControparte() const
{
    return TipoControparte(m_tipoCon);
}

void frmStampaMovMag::cambiaControparte()
{
    CambiaControparte(tipoControparte(), ui->lblCliFor, ui->txtCodCliFor, ui->txtRagSoc);
}

// Takes a snapshot of the widgets at the moment of the call. Text is trimmed, and an empty field
// goes through as an empty string, leaving its meaning to the engine.
SelezioneStampaMovimenti frmStampaMovMag::selezione() const
{
    SelezioneStampaMovimenti s;
    s.daArticolo = ui->txtDaCodiceArticolo->text().trimmed();
    s.aArticolo = ui->txtACodiceArticolo->text().trimmed();
    s.daDataReg = ui->txtDaDataReg->data();
    s.aDataReg = ui->txtADataReg->data();
    s.daDataDoc = ui->txtDaDataDoc->data();
    s.aDataDoc = ui->txtADataDoc->data();
    s.daNumeroDoc = ui->txtDaNumeroDoc->text().trimmed();
    s.aNumeroDoc = ui->txtANumeroDoc->text().trimmed();
    s.serie = ui->txtSerieDoc->text().trimmed();
    s.tipoCliFor = tipoControparte();
    s.codiceCliFor = ui->txtCodCliFor->text().trimmed();
    const int mov = m_tipoMov->checkedId();
    // Id 1 gives "C" and id 2 gives "S"; id 0, the starting choice, gives an empty string.
    s.tipoMovimento = mov == 1 ? QStringLiteral("C") : mov == 2 ? QStringLiteral("S") : QString();
    s.daDeposito = ui->txtDaDeposito->text().trimmed();
    s.aDeposito = ui->txtADeposito->text().trimmed();
    s.daLotto = ui->txtDaLotto->text().trimmed();
    s.aLotto = ui->txtALotto->text().trimmed();
    s.causale = ui->txtCodCausale->text().trimmed();
    s.nettoSconti = ui->chkValoreNettoSconti->isChecked();
    s.totaleValore = ui->chkTotaleVal->isChecked();
    s.totaleQuantita = ui->chkTotaleQtà->isChecked();
    s.codiceStatistico = ui->txtCodiceStatistico->text().trimmed();
    // toLongLong() yields 0 for empty or unreadable text, so a blank registration number cannot be
    // told from a typed 0, and "0012" becomes 12.
    s.daNumReg = ui->txtDaNumReg->text().trimmed().toLongLong();
    s.aNumReg = ui->txtANumReg->text().trimmed().toLongLong();
    return s;
}

// Builds the callback the engine calls as it works through the items. It shows the current item,
// lets pending events run so that the stop button responds, and returns false once a stop was
// requested or the window is gone.
StampaMovimentiMagazzino::Avanzamento frmStampaMovMag::avanzamento()
{
    QPointer<frmStampaMovMag> io(this);
    return [this, io](int, const QString &articolo, const QString &descrizione) {
        MessaggioBarraStato(QStringLiteral("Elaborazione articolo : ") + articolo + QLatin1Char(' ') + descrizione);
        QCoreApplication::processEvents();
        // The pointer is tested first because processEvents() may have let the window be
        // destroyed; FlagBreak is a member and could not be read then.
        return io && !FlagBreak;
    };
}

bool frmStampaMovMag::Stampa()
{
    // Cleared before the run, otherwise a stop requested earlier would end this one at its first
    // callback.
    FlagBreak = false;
    QPointer<frmStampaMovMag> io(this);
    const bool ok = m_motore.stampa(Sessione::corrente().IdPostazione, selezione(), avanzamento(), this);
    // The window may have been destroyed while events were processed, so the member is touched
    // only if the guarded pointer still holds. The result is a local and can be returned either
    // way.
    if (io)
        FlagBreak = false;
    return ok;
}

// Follows the same flag and pointer protocol as Stampa(), with the same selection and callback,
// but needs no station id. The lines per page come from the field preset to 105 by the
// constructor; toInt() passes 0 if it was emptied.
bool frmStampaMovMag::StampaMovimentiArticolo()
{
    FlagBreak = false;
    QPointer<frmStampaMovMag> io(this);
    const bool ok = m_motore.StampaMovimentiArticolo(selezione(), ui->txtRighePagina->text().toInt(), avanzamento());
    if (io)
        FlagBreak = false;
    return ok;
}

QVariant frmStampaMovMag::GetSconto(qint32 numeroMovimento, int numeroRiga, int quale, const QString &tipoDocumento)
{
    // Built afresh for each call, so nothing is carried over from one discount lookup to the next.
    return MovimentiArticolo(dbStampa()).GetSconto(numeroMovimento, numeroRiga, quale, tipoDocumento);
}

QVariant frmStampaMovMag::GetCodSelArticolo(const QString &articolo)
{
    return m_motore.GetCodSelArticolo(articolo);
}
