/*
 * Builds the nations window over frmRegistroBase and handles the area combo itself. leggiSpeciali
 * puts its index among the values to save, mostraSpeciali sets it from a loaded row, and
 * Azzera_Campi resets it after the base has cleared its own fields.
 */
#include "masterdata/frmNazioni.h"
#include "ui_frmNazioni.h"

#include "masterdata/ui/Registri.h"
#include "core/Formattazione.h"

frmNazioni::frmNazioni(QWidget *parent)
    : frmRegistroBase(QStringLiteral("frmNazioni"),
                      QStringLiteral("Nazioni"),
                      Registri::regole(Registri::Nazioni, StampaRegistri::nazioni),
                      parent)
    , ui(std::make_unique<Ui::frmNazioni>())
{
    ui->setupUi(contenuto());
    // The position is what gets stored, 0, 1 or 2 in this order, so inserting or reordering
    // entries would change the meaning of saved rows.
    ui->cmbArea->addItems(
        {QStringLiteral("Italiana"), QStringLiteral("Comunitaria"), QStringLiteral("Extra-comunitaria")});
    dichiaraChiave(ui->txtCodiceNazione, ui->lblCod);
    dichiaraDescrizione(ui->txtDescrizioneNazione, ui->lblDes);
    lega(ui->txtDescrizioneNazione, QStringLiteral("Descrizione Nazione"));
    lega(ui->txtCodiceISO, QStringLiteral("Codice ISO"));
    lega(ui->txtCodiceUIC, QStringLiteral("Codice UIC"), GestoreCampi::Filtro::SoloNumeri);
    lega(ui->chkBlackList, QStringLiteral("Nazione Black List"));
    // The area is saved with the row, but choosing it alone is no change to ask about.
    campi().aggiungi(ui->cmbArea);
    campi().validazione(ui->txtCodiceUIC, [this] {
        const QString t = ui->txtCodiceUIC->text().trimmed();
        // Blank, 0 and 000 all become empty, while 38 goes through FormattaCodice3Cifre. This
        // check only tidies the text and never refuses it.
        ui->txtCodiceUIC->setText(t.isEmpty() || t.toInt() == 0 ? QString() : FormattaCodice3Cifre(t));
        return true;
    });
    comandoFinestra(QStringLiteral("mnuNazioni"));
    Azzera_Campi();
}

frmNazioni::~frmNazioni() = default;

void frmNazioni::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    ui->cmbArea->setCurrentIndex(0);
}

QString frmNazioni::testoStatoChiave() const
{
    return QStringLiteral(" Digitare il Codice Nazione da inserire o da visualizzare. (Premere F4 per la lista dei "
                          "codici) (Premere F3 per avere una nuova maschera)");
}

QString frmNazioni::testoStatoDescrizione() const
{
    return QStringLiteral(" Digitare la descrizione della nazione");
}

void frmNazioni::leggiSpeciali(QVariantMap &v) const
{
    // A combo with nothing selected has index -1, which is saved as 0.
    v.insert(QStringLiteral("Area Nazione"), qMax(0, ui->cmbArea->currentIndex()));
}

void frmNazioni::mostraSpeciali(const QVariantMap &riga)
{
    const int area = riga.value(QStringLiteral("Area Nazione")).toInt();
    // A missing column reads as 0, and a value off the list, such as 7, also falls back to the
    // first entry.
    ui->cmbArea->setCurrentIndex(area >= 0 && area < ui->cmbArea->count() ? area : 0);
}
