/*
 * Collects the criteria that pick customer commitments and the heading data of the supplier
 * orders, then prepares the work rows and asks for confirmation. The constructor registers the
 * fields and their checks with m_campi, proposes reason code, number and date, and ties the
 * toolbar to Elabora(). From there control runs through Verifica_campi_obbligatori(), the filling
 * of a SelezioneOrdiniDaImpegni, PreparaGenerazioneDocumenti() and GetNumeroDocGenerabili(). The
 * outcome leaves through the session: consegna.ModoGenerazione is put to 0 on opening and to 1
 * just before accept(), so the opener reads it once the dialog has ended.
 */
#include "documents/frmOrdiniDaImpegni.h"
#include "ui_frmOrdiniDaImpegni.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "documents/NumerazioneDocumenti.h"
#include "documents/OrdiniDaImpegni.h"
#include "documents/TipiDocumento.h"
#include "documents/ui/CampiGenerazione.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "rules/SerieDocumenti.h"

#include <QAction>
#include <QLayout>
#include <QToolBar>

namespace ordini_da_impegni_finestra {

DatabaseAzienda &dbOrdini()
{
    return Sessione::corrente().database();
}

// The lookup result is dereferenced without a test, so the type key ORDINE has to exist among the
// document types.
const TipoDocumento &tipoOrdine()
{
    return *TrovaTipoDocumento(QStringLiteral("ORDINE"));
}

} // namespace ordini_da_impegni_finestra

using namespace ordini_da_impegni_finestra;

frmOrdiniDaImpegni::frmOrdiniDaImpegni(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmOrdiniDaImpegni>())
{
    ui->setupUi(this);
    const CampiGenerazione::Barra barra = CampiGenerazione::creaBarra(this, "acbControlli", QStringLiteral("Esci"));
    m_barra = barra.barra;
    // Triggering a toolbar action need not take the focus away from the field being typed in, so
    // that field's check is run here; a refused value stops the run before Elabora() reads it.
    connect(barra.ok, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Elabora();
    });
    connect(barra.esci, &QAction::triggered, this, [this] {
        Sessione::corrente().consegna.ModoGenerazione = 0;
        close();
    });
    // Esc closes without touching ModoGenerazione: it is still 0 from the constructor, since
    // Elabora() raises it to 1 only as its last step before accept().
    suEsc([this] { close(); });

    m_campi->aggiungi(ui->txtCodiceCausalePartenza);
    m_campi->validazione(ui->txtCodiceCausalePartenza, [this] {
        return CampiGenerazione::validaCausaleDescritta(this,
                                                        dbOrdini(),
                                                        ui->txtCodiceCausalePartenza,
                                                        ui->txtDescrizioneCausalePartenza,
                                                        CampiGenerazione::ricercaCausale,
                                                        true);
    });
    CollegaF4(*m_campi, ui->txtCodiceCausalePartenza, CampiGenerazione::ricercaCausale);
    CollegaEtichettaF4(ui->lblCodiceCausalePartenza, ui->txtCodiceCausalePartenza);
    for (QLineEdit *c : {ui->txtDaCodCli, ui->txtACodCli}) {
        m_campi->aggiungi(c);
        // The pointer is captured by value because the loop variable is gone by the time the check
        // runs; a capture by reference would dangle.
        m_campi->validazione(c,
                             [c] { return CampiGenerazione::validaCodiceCliFor(c, CampiGenerazione::ricercaCliente); });
        CollegaF4(*m_campi, c, CampiGenerazione::ricercaCliente);
    }
    CollegaEtichettaF4(ui->lblDaCodCli, ui->txtDaCodCli);
    CollegaEtichettaF4(ui->lblACodCli, ui->txtACodCli);
    for (QLineEdit *c : {ui->txtDaNumero, ui->txtANumero})
        m_campi->aggiungi(c, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    CampiGenerazione::aggiungiSerie(*m_campi, ui->txtDaSerie);
    for (TextBoxDate *d : {ui->txtDaData, ui->txtAData}) {
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    }
    m_campi->aggiungi(ui->cmbStatoRighe);
    m_campi->aggiungi(ui->txtCodiceCausale);
    m_campi->validazione(ui->txtCodiceCausale, [this] { return validaCausale(); });
    CollegaF4(*m_campi, ui->txtCodiceCausale, CampiGenerazione::ricercaCausale);
    CampiGenerazione::aggiungiSerie(*m_campi, ui->txtSerieDoc);
    m_campi->aggiungi(ui->txtNumeroDoc, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    // The helper receives the same m_serieProposta that validaCausale() passes on, so series
    // changes coming from the reason code and those typed by hand are tracked through one member.
    // The callback recomputes the order number for the series then in the field.
    CampiGenerazione::collegaSerieNumero(*m_campi,
                                         ui->txtSerieDoc,
                                         ui->txtNumeroDoc,
                                         ui->txtDataDoc,
                                         m_serieProposta,
                                         [this] { ricalcolaNumero(); });
    CampiGenerazione::collegaNumeroLibero(*m_campi, ui->txtNumeroDoc, ui->txtSerieDoc, tipoOrdine());
    for (TextBoxDate *d : {ui->txtDataDoc, ui->txtDataEvasione}) {
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
        // An empty or unreadable date becomes today when the field is entered, while a valid one
        // is left alone. The delivery date is filled in no other place here, so it stays empty if
        // the user never visits it, and Verifica_campi_obbligatori() has to test it.
        m_campi->alFocus(d, [d] {
            if (!d->data().isValid())
                d->setText(TestoData(QDate::currentDate()));
        });
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    }
    m_campi->aggiungi(ui->txtCliForStandard);
    m_campi->validazione(ui->txtCliForStandard, [this] {
        return CampiGenerazione::validaCodiceCliFor(ui->txtCliForStandard, CampiGenerazione::ricercaFornitore);
    });
    CollegaF4(*m_campi, ui->txtCliForStandard, CampiGenerazione::ricercaFornitore);
    CollegaEtichettaF4(ui->lblCliForStandard, ui->txtCliForStandard);
    altriTasti(CampiGenerazione::tastoRicercaPartenza(ui->txtDaSerie, ui->txtDaNumero, QStringLiteral("I")));

    // Reset before anything else, so that leaving by Esc or by the window frame, which run no code
    // for it, still reports that nothing was confirmed.
    Sessione::corrente().consegna.ModoGenerazione = 0;
    // The reason code comes first because its check is handed the series field, and
    // Init_Controlli() then computes the number for whatever series that field holds.
    // accettaValori() follows once the presets are in place, and the centring comes after
    // adjustSize() because it depends on the final size.
    Carica_Parametri_Predefiniti();
    Init_Controlli();
    m_campi->accettaValori();
    adjustSize();
    CentraForm(this);
}

// Defined here, where the generated Ui class is complete: the header only declares it, and the
// unique_ptr needs the full type to delete it.
frmOrdiniDaImpegni::~frmOrdiniDaImpegni() = default;

QAction *frmOrdiniDaImpegni::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

// Without a configured default the reason code and its description stay as they are, and the user
// has to supply them.
void frmOrdiniDaImpegni::Carica_Parametri_Predefiniti()
{
    const auto causale = CampiGenerazione::causalePredefinita(dbOrdini(), QStringLiteral("Codice causale ordini"));
    if (!causale)
        return;
    // Setting the text does not run the field's check, so it is called by hand to complete the
    // fields that go with the code. Its result is dropped: a refused default must not keep the
    // dialog from opening.
    ui->txtCodiceCausale->setText(*causale);
    (void) validaCausale();
}

void frmOrdiniDaImpegni::Init_Controlli()
{
    CampiGenerazione::riempiStatoRighe(ui->cmbStatoRighe);
    ricalcolaNumero();
    ui->txtDataDoc->setText(TestoData(QDate::currentDate()));
}

// Falls back to 1 when no number can be proposed. The series is trimmed, so " A " and "A" ask for
// the same numbering, just as Elabora() trims it before handing it on.
qint64 frmOrdiniDaImpegni::Trova_numero_doc()
{
    return ProponiNumeroDocumento(dbOrdini(), tipoOrdine(), ui->txtSerieDoc->text().trimmed()).value_or(1);
}

// Overwrites whatever stands in the number field, a number typed by hand included.
void frmOrdiniDaImpegni::ricalcolaNumero()
{
    ui->txtNumeroDoc->setText(QString::number(Trova_numero_doc()));
}

bool frmOrdiniDaImpegni::validaCausale()
{
    return CampiGenerazione::validaCausale(this,
                                           dbOrdini(),
                                           {ui->txtCodiceCausale,
                                            ui->txtDescrizioneCausale,
                                            ui->txtSerieDoc,
                                            ui->txtDataDoc},
                                           CampiGenerazione::ricercaCausale,
                                           QStringLiteral("F"),
                                           m_serieProposta);
}

// The tests run in order and the first one that fails decides the message and the field that gets
// the focus, so one problem is reported at a time.
bool frmOrdiniDaImpegni::Verifica_campi_obbligatori()
{
    if (!CampiGenerazione::campiObbligatori(this, ui->txtCodiceCausale, ui->txtDataDoc, ui->txtNumeroDoc))
        return false;
    // Returns false itself, so that a caller can refuse and leave in a single statement.
    const auto rifiuta = [this](const QString &testo, QWidget *campo) {
        avvisi().beep();
        mostraAvviso(testo, windowTitle());
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    };
    if (!ui->txtDataEvasione->data().isValid())
        return rifiuta(QStringLiteral("La data di evasione per i documenti da generare e' obbligatoria."),
                       ui->txtDataEvasione);
    if (ui->txtCliForStandard->text().trimmed().isEmpty())
        return rifiuta(QStringLiteral("Il codice del fornitore standard è obbligatorio ed utilizzato per tutti gli "
                                      "articoli senza fornitore primario."),
                       ui->txtCliForStandard);
    return true;
}

// Nothing is prepared until the required fields pass. After that there are three ways out: a
// database error or a refused confirmation leaves the dialog open for another try, and a confirmed
// run closes it.
void frmOrdiniDaImpegni::Elabora()
{
    if (!Verifica_campi_obbligatori())
        return;
    Sessione &sessione = Sessione::corrente();
    SelezioneOrdiniDaImpegni s;
    s.daCliente = ui->txtDaCodCli->text();
    s.aCliente = ui->txtACodCli->text();
    // The bounds travel as typed text, so an empty bound remains distinct from 0. The order number
    // below is converted instead, and a text that is not a number would become 0.
    s.daNumero = ui->txtDaNumero->text();
    s.aNumero = ui->txtANumero->text();
    s.daData = ui->txtDaData->data();
    s.aData = ui->txtAData->data();
    s.serie = ui->txtDaSerie->text();
    s.causale = ui->txtCodiceCausalePartenza->text();
    s.numero = ui->txtNumeroDoc->text().trimmed().toLongLong();
    s.serieOrdini = ui->txtSerieDoc->text().trimmed();
    s.dataOrdini = ui->txtDataDoc->data();
    s.causaleOrdini = ui->txtCodiceCausale->text().trimmed();
    s.dataEvasione = ui->txtDataEvasione->data();
    s.fornitoreStandard = ui->txtCliForStandard->text().trimmed();
    // Keeps the low 31 bits of the window handle, so the value is never negative and fits a signed
    // 32-bit column or variable: 0x80000005 becomes 5.
    s.finestra = qint64(effectiveWinId() & 0x7fffffff);
    m_campi->accettaValori();

    avvisi().cursoreAttesa(true);
    const bool preparate = PreparaGenerazioneDocumenti(dbOrdini(), s, sessione.IdPostazione);
    // Stays empty both when the preparation fails and when the count itself fails, which keeps an
    // error apart from a valid count of 0. The zero case goes on to confermaGenerazione(), with
    // its own message.
    std::optional<int> ordini;
    if (preparate)
        ordini = GetNumeroDocGenerabili(dbOrdini(), sessione.IdPostazione);
    // Switched off before any message or question, which would otherwise appear under the waiting
    // cursor.
    avvisi().cursoreAttesa(false);
    if (!ordini) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore non gestito. Codice: ") + QString::number(dbOrdini().ultimoErrore().numero),
                     windowTitle());
        return;
    }
    if (!CampiGenerazione::confermaGenerazione(this,
                                               *ordini,
                                               QStringLiteral("Nessun impegno da elaborare."),
                                               QStringLiteral("Possono essere generati n. ") + QString::number(*ordini)
                                                   + QStringLiteral(" ordni.\nProcede con la loro generazione?"))) {
        // The run did not go ahead: the number is proposed afresh for the current series,
        // replacing the one on screen, and the dialog stays open.
        ricalcolaNumero();
        return;
    }
    ui->stbStato->clear();
    // Set before accept(), because that ends the dialog and the opener may look at the session
    // straight afterwards.
    sessione.consegna.ModoGenerazione = 1;
    accept();
}
