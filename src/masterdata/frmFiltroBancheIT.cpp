/*
 * Collects a bank code or name and a town, and hands both back trimmed once the user confirms.
 * NomeDB has to be set before the dialog is shown, because showEvent opens m_archivio on it and
 * the town check then searches that archive. Leaving the town field upper-cases the text and looks
 * it up; a town not found goes on to a choice list.
 */
#include "masterdata/frmFiltroBancheIT.h"
#include "ui_frmFiltroBancheIT.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/ui/ControlliForm.h"
#include "masterdata/ui/clsRiceCity.h"

frmFiltroBancheIT::frmFiltroBancheIT(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmFiltroBancheIT>())
    , m_campi(new GestoreCampi(this))
{
    ui->setupUi(this);
    m_campi->aggiungi(ui->txtCodice);
    m_campi->alFocus(ui->txtCodice, [this] {
        ui->lblMessaggi->setText(QStringLiteral("Digitare il cod. ABI o il nome della banca"));
    });
    m_campi->aggiungi(ui->txtCittà);
    m_campi->alFocus(ui->txtCittà,
                     [this] { ui->lblMessaggi->setText(QStringLiteral("Digitare la città da ricercare")); });
    m_campi->allUscita(ui->txtCittà, [this] { uscitaCitta(); });
    connect(ui->cmdOk, &QPushButton::clicked, this, [this] {
        // A refusal here keeps the dialog open, with m_filtro and m_citta as they were.
        if (!m_campi->validaCampoAttivo())
            return;
        m_filtro = ui->txtCodice->text().trimmed();
        m_citta = ui->txtCittà->text().trimmed();
        accept();
    });
}

frmFiltroBancheIT::~frmFiltroBancheIT() = default;

void frmFiltroBancheIT::setFiltroIniziale(const QString &testo)
{
    ui->txtCodice->setText(testo);
}

void frmFiltroBancheIT::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Done at each show, with the NomeDB of that moment; a failure only warns and leaves the
    // dialog up.
    if (!ApriArchivi()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore durante l'apertura degli archivi"), windowTitle().toUpper());
    }
}

bool frmFiltroBancheIT::ApriArchivi()
{
    return m_archivio.apri(NomeDB);
}

bool frmFiltroBancheIT::FoundCity(const QString &citta)
{
    return m_archivio.esisteCitta(citta);
}

void frmFiltroBancheIT::uscitaCitta()
{
    const QString c = ui->txtCittà->text().trimmed().toUpper();
    ui->txtCittà->setText(c);
    // A blank town passes without a lookup, so it can be left out of the filter.
    if (c.isEmpty() || FoundCity(c))
        return;
    // A town the directory does not have: the towns that begin with it to choose from.
    ui->txtCittà->setText(clsRiceCity::F4Città(c, NomeDB, QString(), this));
    if (ui->txtCittà->text().trimmed().isEmpty())
        GotFocus_Campo(ui->txtCittà); // stays yellow: nothing chosen
}
