#include "shell/frmAccesso.h"

#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/RecordCondivisi.h"
#include "core/db/DatabaseAzienda.h"
#include "shell/clsUtenti.h"

#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frmAccesso::frmAccesso(DatabaseAzienda &db, const QString &codiceAzienda, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_codiceAzienda(codiceAzienda)
{
    setObjectName(QStringLiteral("frmAccesso"));
    setWindowTitle(QStringLiteral("Accesso"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("dialog-password-symbolic")));

    auto *pannello = new QFrame(this);
    pannello->setObjectName(QStringLiteral("picAccesso"));
    pannello->setFrameShape(QFrame::StyledPanel);

    m_azienda = new QLabel(pannello);
    m_azienda->setObjectName(QStringLiteral("lblAzienda7"));
    QFont grassetto = m_azienda->font();
    grassetto.setBold(true);
    grassetto.setPointSizeF(grassetto.pointSizeF() * 1.2);
    m_azienda->setFont(grassetto);

    m_cmbUtente = new QComboBox(pannello);
    m_cmbUtente->setObjectName(QStringLiteral("cmbUtente"));
    m_cmbUtente->setEditable(true);
    m_cmbUtente->setInsertPolicy(QComboBox::NoInsert);
    m_cmbUtente->setMinimumWidth(220);
    m_pwd = new QLineEdit(pannello);
    m_pwd->setObjectName(QStringLiteral("txtPwd"));
    m_pwd->setEchoMode(QLineEdit::Password);

    auto *griglia = new QGridLayout;
    griglia->addWidget(new QLabel(QStringLiteral("Utente"), pannello), 0, 0);
    griglia->addWidget(m_cmbUtente, 0, 1, 1, 5);
    griglia->addWidget(new QLabel(QStringLiteral("Password"), pannello), 1, 0);
    griglia->addWidget(m_pwd, 1, 1, 1, 5);
    griglia->addWidget(new QLabel(QStringLiteral("Data"), pannello), 2, 0);
    griglia->addWidget(new QLabel(QStringLiteral("Ora"), pannello), 3, 0);
    for (int i = 0; i < 6; ++i) {
        m_data[i] = new QLineEdit(pannello);
        m_data[i]->setObjectName(QStringLiteral("txtData%1").arg(i));
        m_data[i]->setReadOnly(true);
        m_data[i]->setFocusPolicy(Qt::NoFocus);
        m_data[i]->setAlignment(Qt::AlignCenter);
        m_data[i]->setFixedWidth(m_data[i]->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        griglia->addWidget(m_data[i], 2 + i / 3, 1 + i % 3);
    }
    griglia->setColumnStretch(5, 1);

    m_ok = new QPushButton(QIcon::fromTheme(QStringLiteral("emblem-ok-symbolic")), QStringLiteral("&Ok"), pannello);
    m_ok->setObjectName(QStringLiteral("cmdOk"));
    m_ok->setDefault(true);
    m_annulla = new QPushButton(QIcon::fromTheme(QStringLiteral("process-stop-symbolic")),
                                QStringLiteral("&Annulla"),
                                pannello);
    m_annulla->setObjectName(QStringLiteral("cmdAnnulla"));
    m_annulla->setAutoDefault(false);
    m_reset = new QPushButton(QIcon::fromTheme(QStringLiteral("view-refresh-symbolic")), QString(), pannello);
    m_reset->setObjectName(QStringLiteral("cmdReset"));
    m_reset->setAutoDefault(false);
    m_reset->setFocusPolicy(Qt::NoFocus);
    m_reset->setToolTip(QStringLiteral("Aggiorna data e ora"));
    griglia->addWidget(m_reset, 2, 4, 2, 1, Qt::AlignLeft | Qt::AlignVCenter);

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(m_ok);
    pulsanti->addWidget(m_annulla);

    auto *lp = new QVBoxLayout(pannello);
    lp->addWidget(m_azienda);
    lp->addSpacing(8);
    lp->addLayout(griglia);
    lp->addSpacing(8);
    lp->addLayout(pulsanti);
    auto *l = new QVBoxLayout(this);
    l->addWidget(pannello);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("timAccesso"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &frmAccesso::RefreshOra);
    connect(m_reset, &QPushButton::clicked, this, [this] {
        RefreshData();
        RefreshOra();
    });
    connect(m_ok, &QPushButton::clicked, this, &frmAccesso::ok);
    connect(m_annulla, &QPushButton::clicked, this, &frmAccesso::reject);

    RefreshData();
    RefreshOra();
    m_timer->start();
}

void frmAccesso::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_caricato)
        return;
    m_caricato = true;
    m_falliti = 0;
    ImpostaAzienda();
    const QString ultimo = LeggiRiferimento(m_db, nomeRiferimentoUltimoUtente());
    if (!ultimo.isEmpty())
        m_cmbUtente->setEditText(ultimo);
    m_pwd->setFocus();
}

QString frmAccesso::nomeRiferimentoUltimoUtente()
{
    return QStringLiteral("Accesso ") + NomeComputer();
}

void frmAccesso::ImpostaAzienda()
{
    m_azienda->setText(QStringLiteral("CONNESSIONE AL DATABASE ..."));
    m_azienda->setText(QStringLiteral("Accesso all'azienda: ") + m_codiceAzienda);
    m_cmbUtente->clear();
    m_cmbUtente->addItems(clsUtenti(m_db).CaricaListaUtenti());
    m_cmbUtente->setCurrentIndex(0);
}

void frmAccesso::RefreshData()
{
    const QDate oggi = QDate::currentDate();
    m_data[0]->setText(oggi.toString(QStringLiteral("dd")));
    m_data[1]->setText(oggi.toString(QStringLiteral("MM")));
    m_data[2]->setText(oggi.toString(QStringLiteral("yy")));
}

void frmAccesso::RefreshOra()
{
    const QTime ora = QTime::currentTime();
    m_data[3]->setText(ora.toString(QStringLiteral("hh")));
    m_data[4]->setText(ora.toString(QStringLiteral("mm")));
    m_data[5]->setText(ora.toString(QStringLiteral("ss")));
}

bool frmAccesso::VerificaPassword()
{
    // Blanks around a typed password are dropped, as the password field always did.
    const clsUtenti::Accesso a = clsUtenti(m_db).verificaAccesso(m_cmbUtente->currentText(), m_pwd->text().trimmed());
    switch (a.esito) {
    case clsUtenti::Esito::Accettato:
        m_utente = a.utente;
        return true;
    case clsUtenti::Esito::PasswordErrata:
        avvisi().beep();
        mostraAvviso(QStringLiteral("Password errata."), QStringLiteral("Corvella"));
        m_pwd->setFocus();
        m_pwd->selectAll();
        return false;
    case clsUtenti::Esito::UtenteNonTrovato:
        avvisi().beep();
        mostraAvviso(QStringLiteral("Utente non trovato."), QStringLiteral("Corvella"));
        return false;
    case clsUtenti::Esito::Errore:
        break;
    }
    return false;
}

void frmAccesso::ok()
{
    m_db.azzeraErrore();
    if (VerificaPassword()) {
        m_esito = Esito::Accesso;
        (void) ScriviRiferimento(m_db, nomeRiferimentoUltimoUtente(), m_utente);
        m_timer->stop();
        accept();
        return;
    }
    if (m_db.ultimoErrore()) {
        // A database failure is not a wrong attempt: the window stays.
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Errore non gestito. Codice: ") + QString::number(m_db.ultimoErrore().numero)
                               + QLatin1Char('\n') + m_db.ultimoErrore().descrizione,
                           windowTitle(),
                           Avvisi::Icona::Critico);
        return;
    }
    if (++m_falliti > 2) {
        m_esito = Esito::TroppiTentativi;
        m_timer->stop();
        QDialog::reject();
    }
}

void frmAccesso::reject()
{
    // Annulla, Esc and the close box end the program: nobody is logged in.
    if (m_esito == Esito::InCorso)
        m_esito = Esito::Annullato;
    m_timer->stop();
    QDialog::reject();
}
