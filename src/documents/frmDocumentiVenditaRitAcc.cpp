/*
 * Edits two groups of figures, withholding tax and pension fund, each made of a taxable base, a
 * percentage and a total. imposta loads the values and the currency; from then on a change to a
 * base or a percentage recomputes its own total through AggiornaRitenuta or AggiornaCassaPrev. Ok
 * copies the fields into the result members and sets premutoOk, while Annulla only clears that
 * flag. Parsing, formatting and the calculation itself are left to CampiRitenuta.
 */
#include "documents/frmDocumentiVenditaRitAcc.h"
#include "ui_frmDocumentiVenditaRitAcc.h"

#include "controls/ui/GestoreCampi.h"
#include "core/ui/ControlliForm.h"
#include "documents/RitenuteDocumento.h"
#include "documents/ui/CampiRitenuta.h"

#include <QAction>

namespace C = CampiRitenuta;

frmDocumentiVenditaRitAcc::frmDocumentiVenditaRitAcc(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmDocumentiVenditaRitAcc>())
{
    ui->setupUi(this);
    // The lists are filled here because imposta later selects entries in them by code.
    C::riempi(ui->cmbTipologiaRitenuta, TipologieRitenuta());
    C::riempi(ui->cmbCausalePagamento, CausaliPagamento(false));
    C::preparaImponibile(m_campi, ui->txtImponibileRitAcc, [this] { AggiornaRitenuta(); });
    C::preparaPercentuale(m_campi, ui->txtPercRitAcc, [this] { AggiornaRitenuta(); });
    C::preparaImponibile(m_campi, ui->txtImponibileCassaPrev, [this] { AggiornaCassaPrev(); });
    C::preparaPercentuale(m_campi, ui->txtPercCassaPrev, [this] { AggiornaCassaPrev(); });
    // The totals are registered without a recalculation: they are results, rewritten from their
    // base and percentage.
    m_campi->aggiungi(ui->txtTotaleRitAcc, GestoreCampi::Aspetto::Proprio);
    m_campi->aggiungi(ui->txtTotaleCassaPrev, GestoreCampi::Aspetto::Proprio);
    m_campi->aggiungi(ui->cmbTipologiaRitenuta);
    m_campi->aggiungi(ui->cmbCausalePagamento);
    // A tool first checks the field being typed in, as Enter does.
    connect(ui->mnuOk, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    connect(ui->mnuAnnulla, &QAction::triggered, this, [this] { Annulla(); });
    suInvio([this] { Ok(); });
    suEsc([this] { Annulla(); });
    // imposta repeats this call once the document's currency is known.
    C::decimaliValuta(this, QString());
    C::preparaStrumenti(ui->mnuOk, ui->mnuAnnulla);
    adjustSize();
    CentraForm(this);
}

frmDocumentiVenditaRitAcc::~frmDocumentiVenditaRitAcc() = default;

QAction *frmDocumentiVenditaRitAcc::strumento(const QString &nome) const
{
    return findChild<QAction *>(nome);
}

void frmDocumentiVenditaRitAcc::imposta(const Valori &v)
{
    // The currency comes first, since the amounts below are formatted with it and AggiornaRitenuta
    // reads it from m_valuta.
    m_valuta = v.valuta;
    C::decimaliValuta(this, m_valuta);
    C::mostraImporto(ui->txtImponibileRitAcc, v.imponibile, m_valuta);
    C::mostraPercentuale(ui->txtPercRitAcc, v.percentuale);
    AggiornaRitenuta();
    // An empty code leaves the list on its current entry instead of searching for a match.
    if (!v.tipo.isEmpty())
        SetTipologiaRitenuta(v.tipo);
    if (!v.causale.isEmpty())
        SetCausalePagamento(v.causale);
    if (v.cassaPrevidenza) {
        ui->fraCassaPrev->setTitle(QStringLiteral("Cassa previdenza (ENASARCO)"));
        C::mostraImporto(ui->txtImponibileCassaPrev, v.imponibileCassa, m_valuta);
        C::mostraPercentuale(ui->txtPercCassaPrev, v.percentualeCassa);
        // The computed total is at once replaced by the one supplied, so a stored total that
        // differs from the calculation is shown as it was. The withholding total, by contrast,
        // always comes from the calculation.
        AggiornaCassaPrev();
        C::mostraImporto(ui->txtTotaleCassaPrev, v.totaleCassa, m_valuta);
    } else {
        DisabilitaCampiCassaPrev();
    }
    // Done last, so that it covers the values of both groups.
    m_campi->accettaValori();
}

void frmDocumentiVenditaRitAcc::SetTipologiaRitenuta(const QString &codice)
{
    // Four characters are compared, and Ok reads the code back with the same length; the two
    // numbers must change together.
    C::seleziona(ui->cmbTipologiaRitenuta, codice, 4);
}

void frmDocumentiVenditaRitAcc::SetCausalePagamento(const QString &codice)
{
    // One character compared: a two-character causal selects nothing here.
    C::seleziona(ui->cmbCausalePagamento, codice, 1);
}

void frmDocumentiVenditaRitAcc::AggiornaRitenuta()
{
    C::aggiornaImporto(ui->txtImponibileRitAcc, ui->txtPercRitAcc, ui->txtTotaleRitAcc, m_valuta);
}

void frmDocumentiVenditaRitAcc::AggiornaCassaPrev()
{
    C::aggiornaImporto(ui->txtImponibileCassaPrev, ui->txtPercCassaPrev, ui->txtTotaleCassaPrev, m_valuta);
}

void frmDocumentiVenditaRitAcc::DisabilitaCampiCassaPrev()
{
    ui->txtImponibileCassaPrev->setText(QString());
    ui->txtPercCassaPrev->clear();
    // The casts give the list one element type; pointers to different widget classes would not let
    // the compiler deduce it.
    for (QWidget *w : {static_cast<QWidget *>(ui->txtImponibileCassaPrev),
                       static_cast<QWidget *>(ui->txtPercCassaPrev),
                       static_cast<QWidget *>(ui->txtTotaleCassaPrev),
                       static_cast<QWidget *>(ui->lblImponibileCassaPrev),
                       static_cast<QWidget *>(ui->lblPercCassaPrev),
                       static_cast<QWidget *>(ui->lblTotaleCassaPrev)})
        ColoraControlliInattivi(w);
}

void frmDocumentiVenditaRitAcc::Ok()
{
    // Totals are read as shown, not recomputed, so a fund total supplied by imposta comes back
    // unchanged if nothing has recalculated it.
    TotaleRitenuta = C::importo(ui->txtTotaleRitAcc);
    PercentualeRitenuta = C::percentuale(ui->txtPercRitAcc);
    tipologiaRitenuta = C::codice(ui->cmbTipologiaRitenuta, 4);
    causalePagamento = C::codice(ui->cmbCausalePagamento, 1);
    // Read even when the fund group is switched off; base and percentage then come from the fields
    // that DisabilitaCampiCassaPrev emptied.
    ImponibileCassaPrev = C::importo(ui->txtImponibileCassaPrev);
    PercentualeCassaPrev = C::percentuale(ui->txtPercCassaPrev);
    TotaleCassaPrev = C::importo(ui->txtTotaleCassaPrev);
    premutoOk = true;
    accept();
}

void frmDocumentiVenditaRitAcc::Annulla()
{
    // The result members keep their earlier values, so they count only when premutoOk is true.
    premutoOk = false;
    reject();
}
