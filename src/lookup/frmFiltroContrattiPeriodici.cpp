/*
 * Collects a search for periodic contracts by contract code, counterpart code or name, of which
 * the user fills one at a time. Typing in a field empties the other two, leaving a field trims it,
 * and conferma stores the three texts in m_valori.
 */
#include "lookup/frmFiltroContrattiPeriodici.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "ui_frmFiltroContrattiPeriodici.h"

#include <QLineEdit>
#include <QPushButton>

frmFiltroContrattiPeriodici::frmFiltroContrattiPeriodici(QWidget *parent)
    : FinestraFiltro(parent)
    , ui(std::make_unique<Ui::frmFiltroContrattiPeriodici>())
{
    ui->setupUi(this);
    connect(ui->cmdOk, &QPushButton::clicked, this, &frmFiltroContrattiPeriodici::conferma);
    const QList<QLineEdit *> tutti{ui->txtCodiceContratto, ui->txtCodice, ui->txtRagioneSociale};
    for (QLineEdit *c : tutti) {
        suggerimento(c, c->statusTip());
        campi().allUscita(c, [c] { c->setText(c->text().trimmed()); });
        // Only what the user types empties the others: a field emptied here changes nothing.
        connect(c, &QLineEdit::textEdited, this, [this, c, tutti] {
            // The list is captured by value, since the handler outlives the constructor's local
            // variable.
            for (QLineEdit *altro : tutti)
                if (altro != c)
                    altro->clear();
            if (c != ui->txtCodiceContratto)
                messaggio(c->statusTip());
        });
    }
    // Only a text that is entirely a number other than zero is padded, so 12 becomes 000012.
    // Something like 12A, or 0, stays as typed apart from outer spaces.
    campi().allUscita(ui->txtCodice, [this] {
        const QString t = ui->txtCodice->text().trimmed();
        const Valuta v = CurNullToZero(t);
        bool numero = false;
        (void) t.toLongLong(&numero);
        ui->txtCodice->setText(
            numero && !v.zero() ? QStringLiteral("%1").arg(v.grezzo() / Valuta::Scala, 6, 10, QLatin1Char('0')) : t);
    });
    completa();
}

frmFiltroContrattiPeriodici::~frmFiltroContrattiPeriodici() = default;

void frmFiltroContrattiPeriodici::setFiltroIniziale(const QString &testo)
{
    ui->txtCodiceContratto->setText(testo);
    ui->txtCodiceContratto->setFocus();
}

void frmFiltroContrattiPeriodici::conferma()
{
    // If the active field fails its check, the window stays open and m_valori keeps the previous
    // confirmation.
    if (!campi().validaCampoAttivo())
        return;
    m_valori.CodiceContratto = ui->txtCodiceContratto->text().trimmed();
    m_valori.Codice = ui->txtCodice->text().trimmed();
    m_valori.RagioneSociale = ui->txtRagioneSociale->text().trimmed();
    accept();
}
