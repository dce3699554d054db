/*
 * Lets the user edit two withholdings through two identical rows of widgets, held in m_ritenuta so
 * that one index serves both. The constructor wires the rows, imposta then supplies the currency,
 * the starting values and the source of the net goods, and leaving a taxable or a percentage
 * rewrites that row's amount. Ok checks both rows before it copies them into Ritenute and raises
 * premutoOk, so a caller reads Ritenute only after finding that flag true.
 */
#include "documents/frmDocumentiVenditaRitAccFE.h"
#include "ui_frmDocumentiVenditaRitAccFE.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/ui/ControlliForm.h"
#include "documents/RitenuteDocumento.h"
#include "documents/ui/CampiRitenuta.h"

#include <QAction>
#include <QToolButton>

namespace C = CampiRitenuta;

frmDocumentiVenditaRitAccFE::frmDocumentiVenditaRitAccFE(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmDocumentiVenditaRitAccFE>())
{
    ui->setupUi(this);
    // The initialisers follow the member order of Campi: taxable, percentage, amount, type,
    // causal. Taxable and amount share a type, as do the two lists, so a swapped pair would still
    // compile.
    m_ritenuta = {Campi{ui->txtImponibileRitAcc,
                        ui->txtPercRitAcc,
                        ui->txtTotaleRitAcc,
                        ui->cmbTipologiaRitenuta,
                        ui->cmbCausalePagamento},
                  Campi{ui->txtImponibileRitAcc2,
                        ui->txtPercRitAcc2,
                        ui->txtTotaleRitAcc2,
                        ui->cmbTipologiaRitenuta2,
                        ui->cmbCausalePagamento2}};
    for (int i = 0; i < 2; ++i) {
        const Campi &c = m_ritenuta[i];
        C::riempi(c.tipo, TipologieRitenuta());
        C::riempi(c.causale, CausaliPagamento(true));
        // The handlers capture i by value because they run long after the loop has ended.
        C::preparaImponibile(m_campi, c.imponibile, [this, i] { aggiorna(i); });
        C::preparaPercentuale(m_campi, c.percentuale, [this, i] { aggiorna(i); });
        m_campi->aggiungi(c.totale, GestoreCampi::Aspetto::Proprio);
        m_campi->aggiungi(c.tipo);
        m_campi->aggiungi(c.causale);
    }
    // The taxable from the document takes the focus; the amount follows when it is left.
    const auto calcola = [this](int i) {
        // The field being edited must be valid before its row is overwritten; a refusal leaves the
        // taxable as it was.
        if (!m_campi->validaCampoAttivo())
            return;
        // The source is asked at every click, so the figure is current. Before imposta it is
        // empty, and calling an empty std::function throws, hence the 0.
        C::mostraImporto(m_ritenuta[i].imponibile, Valuta::daDouble(m_nettoMerce ? m_nettoMerce() : 0), m_valuta);
        m_ritenuta[i].imponibile->setFocus(Qt::OtherFocusReason);
    };
    connect(ui->cmdCalcolaImpon, &QToolButton::clicked, this, [calcola] { calcola(0); });
    connect(ui->cmdCalcolaImpon2, &QToolButton::clicked, this, [calcola] { calcola(1); });
    connect(ui->mnuOk, &QAction::triggered, this, [this] {
        // An edit still pending in the focused field has to pass before Ok reads the widgets.
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    connect(ui->mnuAnnulla, &QAction::triggered, this, [this] { Annulla(); });
    suInvio([this] { Ok(); });
    suEsc([this] { Annulla(); });
    C::decimaliValuta(this, QString());
    C::preparaStrumenti(ui->mnuOk, ui->mnuAnnulla);
    adjustSize();
    CentraForm(this);
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares it.
frmDocumentiVenditaRitAccFE::~frmDocumentiVenditaRitAccFE() = default;

QAction *frmDocumentiVenditaRitAccFE::strumento(const QString &nome) const
{
    // Gives null when no action has that name.
    return findChild<QAction *>(nome);
}

void frmDocumentiVenditaRitAccFE::imposta(const QString &valuta,
                                          const std::array<RitenutaDocumento, 2> &ritenute,
                                          std::function<double()> nettoMerce)
{
    // Currency first: the decimals and both amounts below are formatted with it.
    m_valuta = valuta;
    m_nettoMerce = std::move(nettoMerce);
    C::decimaliValuta(this, m_valuta);
    for (int i = 0; i < 2; ++i) {
        const RitenutaDocumento &r = ritenute[i];
        const Campi &c = m_ritenuta[i];
        C::mostraImporto(c.imponibile, r.imponibile, m_valuta);
        C::mostraImporto(c.totale, r.importo, m_valuta);
        // The percentage is not among the values received, so it is worked out from the taxable
        // and the amount. The amount itself is shown as stored.
        C::mostraPercentuale(c.percentuale, double(CalcolaPercentuale(r.imponibile, r.importo)));
        SetTipologiaRitenuta(i, r.tipo);
        SetCausalePagamento(i, r.causale);
    }
    m_campi->accettaValori();
}

void frmDocumentiVenditaRitAccFE::SetTipologiaRitenuta(int quale, const QString &codice)
{
    // The 4 must match the width used to read the code back in verifica and Ok; the causal does
    // the same with 2.
    C::seleziona(m_ritenuta[quale].tipo, codice, 4);
}

void frmDocumentiVenditaRitAccFE::SetCausalePagamento(int quale, const QString &codice)
{
    C::seleziona(m_ritenuta[quale].causale, codice, 2);
}

void frmDocumentiVenditaRitAccFE::aggiorna(int quale)
{
    const Campi &c = m_ritenuta[quale];
    // Only the taxable and the percentage lead here. The amount has no such handler, so typing
    // over it does not alter the other two.
    C::aggiornaImporto(c.imponibile, c.percentuale, c.totale, m_valuta);
}

void frmDocumentiVenditaRitAccFE::AggiornaRitenuta()
{
    aggiorna(0);
}

void frmDocumentiVenditaRitAccFE::AggiornaRitenuta2()
{
    aggiorna(1);
}

// A withholding with an amount needs its type and causal; one of zero needs neither.
bool frmDocumentiVenditaRitAccFE::verifica(int quale)
{
    const Campi &c = m_ritenuta[quale];
    if (C::importo(c.totale).zero())
        return true;
    // Returns false so that a failed check can warn, move the focus to the list at fault and give
    // its result in one statement.
    const auto rifiuta = [this](const QString &testo, QComboBox *lista) {
        avvisi().beep();
        mostraInformazione(testo, windowTitle());
        lista->setFocus(Qt::OtherFocusReason);
        return false;
    };
    if (C::codice(c.tipo, 4).isEmpty())
        return rifiuta(QStringLiteral("La tipologia di ritenuta è un campo obbligatorio"), c.tipo);
    if (C::codice(c.causale, 2).isEmpty())
        return rifiuta(QStringLiteral("La causale di pagamento è un campo obbligatorio"), c.causale);
    return true;
}

void frmDocumentiVenditaRitAccFE::Ok()
{
    // Both rows are checked before either is copied, so a refusal on the second leaves Ritenute
    // untouched and the dialog open.
    if (!verifica(0) || !verifica(1))
        return;
    for (int i = 0; i < 2; ++i) {
        const Campi &c = m_ritenuta[i];
        // A row with a zero amount is copied too, with whatever taxable and codes it shows.
        Ritenute[i] = {C::importo(c.imponibile), C::importo(c.totale), C::codice(c.tipo, 4), C::codice(c.causale, 2)};
    }
    // Set before accept, which already notifies whoever is listening for the dialog's end.
    premutoOk = true;
    accept();
}

void frmDocumentiVenditaRitAccFE::Annulla()
{
    premutoOk = false;
    reject();
}
