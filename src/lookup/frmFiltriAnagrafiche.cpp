/*
 * Gathers the search conditions for a counterpart lookup and stores them in m_valori when the user
 * confirms. The constructor ties the fields together, so that typing in the code, name or VAT
 * number empties the other two, while the remaining conditions stay independent. setFiltroIniziale
 * places a starting text in the code or the name, and conferma copies the fields and closes. A
 * code takes the same six-digit form on opening, on leaving its field and on confirming.
 */
#include "lookup/frmFiltriAnagrafiche.h"

#include "lookup/ModRicerca.h"
#include "controls/ui/GestoreCampi.h"
#include "ui_frmFiltriAnagrafiche.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A code of digits other than 0 becomes six zero-padded digits; anything else empties it.
QString codiceSeiCifre(const QString &testo)
{
    const Valuta v = CurNullToZero(testo);
    // Both tests are needed: a text such as 12A has to be refused whatever number the conversion
    // makes of it, and zero is no code.
    if (v.zero() || Ricerche::contieneNonCifre(testo.trimmed()))
        return {};
    // Dividing the raw value by the scale leaves the whole number, so 42 becomes 000042. The width
    // is a minimum: 1234567 keeps its seven digits.
    return QStringLiteral("%1").arg(v.grezzo() / Valuta::Scala, 6, 10, QLatin1Char('0'));
}

} // namespace

frmFiltriAnagrafiche::frmFiltriAnagrafiche(QWidget *parent)
    : FinestraFiltro(parent)
    , ui(std::make_unique<Ui::frmFiltriAnagrafiche>())
{
    ui->setupUi(this);
    connect(ui->cmdOk, &QPushButton::clicked, this, &frmFiltriAnagrafiche::conferma);

    suggerimento(ui->txtPI, QStringLiteral(" Ricerca per partita IVA"));
    suggerimento(ui->txtTelefono, QStringLiteral(" Ricerca per numero di telefono"));
    suggerimento(ui->txtFax, QStringLiteral(" Ricerca per numero di Fax"));
    suggerimento(ui->txtCellulare, QStringLiteral(" Ricerca per numero di Cellulare"));
    suggerimento(ui->txtContatto, QStringLiteral(" Ricerca contatto"));
    suggerimento(ui->txtLibero1, QStringLiteral(" Ricerca per campo libero1"));
    suggerimento(ui->txtLibero2, QStringLiteral(" Ricerca per campo libero2 cli/for oppure note agenti/anag.com."));
    suggerimento(ui->chkIncludiObsoleti, QStringLiteral(" Selez. per includere gli obsoleti"));
    // With a VAT number given, code and name point the user to it.
    campi().aggiungi(ui->txtCodice);
    campi().alFocus(ui->txtCodice, [this] {
        ui->lblMessaggi->setText(ui->txtPI->text().isEmpty() ? QStringLiteral(" Ricerca per codice")
                                                             : QStringLiteral(" Ricerca per partita iva"));
    });
    campi().aggiungi(ui->txtRagioneSociale);
    campi().alFocus(ui->txtRagioneSociale, [this] {
        ui->lblMessaggi->setText(ui->txtPI->text().isEmpty() ? QStringLiteral(" Ricerca per ragione sociale")
                                                             : QStringLiteral(" Ricerca per partita iva"));
    });
    // The result is true in every case, so a bad code does not hold the user in the field: 12A is
    // emptied and 42 becomes 000042.
    campi().validazione(ui->txtCodice, [this] {
        if (!ui->txtCodice->text().isEmpty())
            ui->txtCodice->setText(codiceSeiCifre(ui->txtCodice->text()));
        return true;
    });

    // Code, name and VAT number exclude each other.
    connect(ui->txtCodice, &QLineEdit::textEdited, this, [this] {
        // clear() does not raise textEdited, which stands for the user's own edits, so emptying
        // these fields does not set off their handlers and wipe what is being typed.
        ui->txtRagioneSociale->clear();
        ui->txtPI->clear();
        ui->lblMessaggi->setText(QStringLiteral(" Ricerca per codice"));
    });
    connect(ui->txtRagioneSociale, &QLineEdit::textEdited, this, [this] {
        ui->txtCodice->clear();
        ui->txtPI->clear();
        ui->lblMessaggi->setText(QStringLiteral(" Ricerca per ragione sociale"));
    });
    connect(ui->txtPI, &QLineEdit::textEdited, this, [this] {
        ui->txtCodice->clear();
        ui->txtRagioneSociale->clear();
    });
    completa();
}

frmFiltriAnagrafiche::~frmFiltriAnagrafiche() = default;

// Text with anything but digits goes to the name and the rest to the code: 42 opens on 000042,
// while 0 opens on an empty code field.
void frmFiltriAnagrafiche::setFiltroIniziale(const QString &testo)
{
    ui->txtCodice->clear();
    ui->txtRagioneSociale->clear();
    // The window opens on the field that holds what the user typed.
    if (Ricerche::contieneNonCifre(testo)) {
        ui->txtRagioneSociale->setText(testo);
        ui->txtRagioneSociale->setFocus();
    } else {
        ui->txtCodice->setText(codiceSeiCifre(testo));
        ui->txtCodice->setFocus();
    }
}

void frmFiltriAnagrafiche::conferma()
{
    // Enter confirms what is typed: the code field gets its six digits first.
    if (!ui->txtCodice->text().isEmpty())
        ui->txtCodice->setText(codiceSeiCifre(ui->txtCodice->text()));
    m_valori.Codice = ui->txtCodice->text();
    m_valori.Ragione_Sociale = ui->txtRagioneSociale->text();
    m_valori.Partita_Iva = ui->txtPI->text();
    m_valori.Telefono = ui->txtTelefono->text();
    m_valori.Fax = ui->txtFax->text();
    m_valori.IncludiObsoleti = ui->chkIncludiObsoleti->isChecked() ? 1 : 0;
    m_valori.Cellulare = ui->txtCellulare->text();
    m_valori.Contatto = ui->txtContatto->text();
    m_valori.Libero1 = ui->txtLibero1->text();
    m_valori.Libero2 = ui->txtLibero2->text();
    // accept comes last, so that a caller resumed by the closing reads values that all belong to
    // this confirmation.
    accept();
}
