/*
 * Loads the stored choices into two lists and three check boxes, copies them to public members on
 * confirmation and hands them out as codes. Elabora must run before opzioni, which reads the
 * members and not the controls; otherwise the defaults come back. Accepting and rejecting both
 * pass through done, which writes the controls to the settings. A list position links three things
 * that must change together: the entries added in the constructor, the code tables and the number
 * kept in the settings.
 */
#include "production/frmODPParametriEsplosione.h"
#include "ui_frmODPParametriEsplosione.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Impostazioni.h"
#include "core/ui/ControlliForm.h"

#include <QAction>

namespace {

// Indexed by the position in cmbTipoScarico: position 2, "Solo articolo", gives N.
const QStringList CodiciScarico{QString(), QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("0")};
// Same order as the entries of cmbTipoValorizzazione: position 4, "Forn.primario", gives F.
const QStringList CodiciValore{QString(),
                               QStringLiteral("S"),
                               QStringLiteral("U"),
                               QStringLiteral("M"),
                               QStringLiteral("F")};

// CaricaOpzioni and SalvaOpzioni share these keys; changing a key's text leaves the values already
// stored under the old one unread.
const QString ChiaveOrdineValorizzazione = QStringLiteral("ODP tipo valorizzazione");
const QString ChiaveOrdineScarico = QStringLiteral("ODP tipo scarico");
const QString ChiaveOrdineUsaCS = QStringLiteral("ODP usa CS se UCA 0");
const QString ChiaveOrdineSchede = QStringLiteral("ODP elabora schede lavorazione");
const QString ChiaveOrdineCostiSemi = QStringLiteral("ODP flag costi semilavorati");

} // namespace

frmODPParametriEsplosione::frmODPParametriEsplosione(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmODPParametriEsplosione>())
{
    ui->setupUi(this);
    ui->cmbTipoScarico->addItems({QStringLiteral("Invariato"),
                                  QStringLiteral("Artic. e comp."),
                                  QStringLiteral("Solo articolo"),
                                  QStringLiteral("Solo compon.")});
    ui->cmbTipoValorizzazione->addItems({QStringLiteral("Invariato"),
                                         QStringLiteral("Costo standard"),
                                         QStringLiteral("Ult.costo acq."),
                                         QStringLiteral("Prezzo medio"),
                                         QStringLiteral("Forn.primario")});
    // StrongFocus accepts Tab and click but not the wheel, so scrolling over a list does not move
    // the focus to it.
    for (QComboBox *c : {ui->cmbTipoScarico, ui->cmbTipoValorizzazione})
        c->setFocusPolicy(Qt::StrongFocus);
    // The menu can be used with the cursor still in a field, so that field is checked first and a
    // refusal stops the confirmation.
    connect(ui->mnuElabora, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Elabora();
    });
    connect(ui->mnuEsci, &QAction::triggered, this, [this] { Esci(); });
    suInvio([this] { Elabora(); });
    // Has to follow addItems, because the positions are checked against the lists' counts, and
    // precede adjustSize, because it may hide a box.
    CaricaOpzioni();
    adjustSize();
    CentraForm(this);
}

frmODPParametriEsplosione::~frmODPParametriEsplosione() = default;

void frmODPParametriEsplosione::CaricaOpzioni()
{
    // Text that is not a number becomes 0 through toInt. With five valuation entries a stored 4 is
    // kept, while 5 or -1 selects entry 0.
    const auto posizione = [](const QString &chiave, int voci) {
        const int p = LeggiRiferimento(chiave, QStringLiteral("0")).toInt();
        // A position the list no longer has: its first entry.
        return p >= 0 && p < voci ? p : 0;
    };
    ui->cmbTipoValorizzazione->setCurrentIndex(
        posizione(ChiaveOrdineValorizzazione, ui->cmbTipoValorizzazione->count()));
    ui->cmbTipoScarico->setCurrentIndex(posizione(ChiaveOrdineScarico, ui->cmbTipoScarico->count()));
    ui->chkUsaCostoStandardSeUCA0->setChecked(LeggiRiferimento(ChiaveOrdineUsaCS) == QLatin1String("1"));
    ui->chkIncludiSchedeLav->setChecked(LeggiRiferimento(ChiaveOrdineSchede) == QLatin1String("1"));
    ui->chkCostiSemi->setChecked(LeggiRiferimento(ChiaveOrdineCostiSemi) == QLatin1String("1"));
    // Hiding the box does not clear it: its loaded state still reaches Elabora and is written back
    // on closing.
    ui->chkCostiSemi->setVisible(LeggiRiferimento(QStringLiteral("ODP mostra flag costi semilavorati"))
                                 == QLatin1String("1"));
}

void frmODPParametriEsplosione::SalvaOpzioni()
{
    const auto uno = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    (void) ScriviRiferimento(ChiaveOrdineValorizzazione, QString::number(ui->cmbTipoValorizzazione->currentIndex()));
    (void) ScriviRiferimento(ChiaveOrdineScarico, QString::number(ui->cmbTipoScarico->currentIndex()));
    (void) ScriviRiferimento(ChiaveOrdineUsaCS, uno(ui->chkUsaCostoStandardSeUCA0->isChecked()));
    (void) ScriviRiferimento(ChiaveOrdineSchede, uno(ui->chkIncludiSchedeLav->isChecked()));
    (void) ScriviRiferimento(ChiaveOrdineCostiSemi, uno(ui->chkCostiSemi->isChecked()));
}

// QDialog brings both accept and reject here, so the choices are remembered even when the dialog
// is left without confirming.
void frmODPParametriEsplosione::done(int r)
{
    SalvaOpzioni();
    DialogoBase::done(r);
}

void frmODPParametriEsplosione::Elabora()
{
    TipoScarico = ui->cmbTipoScarico->currentIndex();
    TipoValorizzazione = ui->cmbTipoValorizzazione->currentIndex();
    IncludiCostiSemilavorati = ui->chkCostiSemi->isChecked();
    usaCostoStandardSeUCA0 = ui->chkUsaCostoStandardSeUCA0->isChecked();
    ElaboraSchedeLavorazione = ui->chkIncludiSchedeLav->isChecked();
    // Tells a confirmed dialog from an abandoned one; like the members above, it is set before
    // accept closes the dialog.
    premutoOk = true;
    accept();
}

void frmODPParametriEsplosione::Esci()
{
    reject();
}

OpzioniRiesplosione frmODPParametriEsplosione::opzioni() const
{
    OpzioniRiesplosione o;
    // QList::value gives an empty string for a position outside the table instead of failing.
    o.tipoScarico = CodiciScarico.value(TipoScarico);
    o.tipoValorizzazione = CodiciValore.value(TipoValorizzazione);
    o.includiCostiSemilavorati = IncludiCostiSemilavorati;
    o.usaCostoStandardSeUCA0 = usaCostoStandardSeUCA0;
    o.elaboraSchedeLavorazione = ElaboraSchedeLavorazione;
    // The setting was written as the dialog closed: the same as the box.
    o.flagCostiSemilavorati = IncludiCostiSemilavorati;
    return o;
}
