/*
 * Fills an information dialog from the current session, then keeps two of its labels alive with a
 * timer. The constructor writes the labels that stay fixed once, and each timeout redraws the
 * slogan at position m_n and reads the count of connected users again. Anything that needs the
 * company database is asked for only while that database is open.
 */
#include "shell/frmAbout.h"
#include "ui_frmAbout.h"

#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "shell/ConversioneArchivi.h"
#include "shell/LogoAzienda.h"

#include <QCoreApplication>

// The trailing blanks count as scroll positions: 46 characters of text and 66 blanks make 112
// steps, about 34 seconds at 300 ms each.
const QString frmAbout::Slogan = QStringLiteral("Corvella: La scelta giusta per la tua azienda!") + QString(66, u' ');

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmAbout>())
{
    ui->setupUi(this);
    CentraForm(this);
    Sessione &s = Sessione::corrente();
    ui->lblDitta->setText(s.RagioneSocialeInstallazione);
    ui->lblPartitaIva->setText(QStringLiteral("P.Iva ") + s.PartitaIvaInstallazione);
    const bool aperto = s.database().aperto();
    ui->lblVersioneMotore->setText(QStringLiteral("Versione DAO in uso: ")
                                   + (aperto ? InformazioniProgramma::VersioneMotore(s.database()) : QString()));
    ui->lblRevisione->setText(QStringLiteral("Executable revision:  ")
                              + InformazioniProgramma::Revisione(InformazioniProgramma::Versione()));
    // The archives' version: the template date their schema was last aligned with.
    ui->lblVersioneArchivi->setText(
        QStringLiteral("Versione DAO degli archivi in uso: ")
        + (s.PathDatabaseAzienda.isEmpty() ? QString() : VersioneRegistrata(s.PathDatabaseAzienda)));
    aggiornaUtenti();
    ui->lblSlogan->setText(InformazioniProgramma::TestoScorrevole(Slogan, m_n));
    m_timer.setInterval(300);
    connect(&m_timer, &QTimer::timeout, this, &frmAbout::Timer1_Timer);
    m_timer.start();
    connect(ui->cmdOk, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here, where Ui::frmAbout is complete, because unique_ptr cannot delete a
// forward-declared type.
frmAbout::~frmAbout() = default;

// Runs at every tick, so UtentiConnessi must stay quick; a closed database shows 0.
void frmAbout::aggiornaUtenti()
{
    Sessione &s = Sessione::corrente();
    ui->lblUtentiConnessi->setText(QStringLiteral("Utenti connessi: ")
                                   + QString::number(s.database().aperto() ? UtentiConnessi(s.database()) : 0));
}

void frmAbout::Timer1_Timer()
{
    ui->lblSlogan->setText(InformazioniProgramma::TestoScorrevole(Slogan, m_n));
    // Keeps m_n between 1 and Slogan.size(): after 112 it starts again from 1.
    if (++m_n > Slogan.size())
        m_n = 1;
    aggiornaUtenti();
}
