#include "shell/frmImpostaPulsanti.h"

#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/RegistroFinestre.h"
#include "shell/PulsantiPersonalizzati.h"
#include "core/ui/StrumentiFinestra.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
RegistroFinestre::Registrazione registrazione(QStringLiteral("frmImpostaPulsanti"),
                                              [] { return new frmImpostaPulsanti(Sessione::corrente().database()); });
}

frmImpostaPulsanti::frmImpostaPulsanti(DatabaseAzienda &db, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("frmImpostaPulsanti"));
    setWindowTitle(QStringLiteral("Parametri barra degli strumenti"));
    resize(820, 470);

    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("tlbStandard"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *salva = aggiungiStrumento(m_barra, "mnuSalva", QStringLiteral("Sa&lva"), "document-save-symbolic");
    QAction *esci = aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit-symbolic");
    connect(salva, &QAction::triggered, this, [this] { (void) Ok(); });
    connect(esci, &QAction::triggered, this, &QWidget::close);

    auto *frame = new QGroupBox(QStringLiteral("Impostazione pulsanti personalizzati"), this);
    auto *g = new QGridLayout(frame);
    int c = 0;
    for (const char *titolo : {"ID", "TIPO", "COMANDO", "PARAMETRO"})
        g->addWidget(new QLabel(QString::fromLatin1(titolo), frame), 0, c++);
    for (int i = 0; i < PulsantiPersonalizzati::Numero; ++i) {
        const int n = i + 1;
        g->addWidget(new QLabel(QStringLiteral("P%1").arg(n), frame), n, 0);
        m_tipo[i] = new QComboBox(frame);
        m_tipo[i]->setObjectName(QStringLiteral("cmbTipo%1").arg(i));
        m_tipo[i]->addItems({QStringLiteral("Comando"), QStringLiteral("Report")});
        m_comando[i] = new QLineEdit(frame);
        m_comando[i]->setObjectName(QStringLiteral("txtComando%1").arg(i));
        m_parametro[i] = new QLineEdit(frame);
        m_parametro[i]->setObjectName(QStringLiteral("txtParametro%1").arg(i));
        g->addWidget(m_tipo[i], n, 1);
        g->addWidget(m_comando[i], n, 2);
        g->addWidget(m_parametro[i], n, 3);
        m_tipo[i]->setProperty("suggerimento", QStringLiteral("Tipo funzione assiciata al pulsante %1").arg(n));
        m_comando[i]->setProperty("suggerimento", QStringLiteral("Comando o nome report pulsante %1").arg(n));
        m_parametro[i]->setProperty("suggerimento",
                                    QStringLiteral("Parametro per comando associato al pulsante %1").arg(n));
        for (QWidget *w : {static_cast<QWidget *>(m_tipo[i]),
                           static_cast<QWidget *>(m_comando[i]),
                           static_cast<QWidget *>(m_parametro[i])})
            w->installEventFilter(this);
    }
    g->setColumnStretch(2, 3);
    g->setColumnStretch(3, 2);
    auto *nota = new QLabel(QStringLiteral("Variabili disponibili per comandi e parametri: %pa = path archivi, "
                                           "%rp=path report personalizzati, %pp=path programma"),
                            frame);
    nota->setWordWrap(true);
    g->addWidget(nota, PulsantiPersonalizzati::Numero + 1, 0, 1, 4);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_barra);
    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(8, 8, 8, 8);
    corpo->addWidget(frame);
    l->addLayout(corpo);

    CentraForm(this);
    ImpostaScorciatoieMenu(m_barra);
    for (int i = 0; i < PulsantiPersonalizzati::Numero; ++i) {
        const PulsantiPersonalizzati::Pulsante p = PulsantiPersonalizzati::leggi(m_db, i + 1);
        m_tipoMemorizzato[i] = p.tipoMemorizzato;
        // A type this window does not know is shown blank and kept as it is unless changed.
        m_tipo[i]->setCurrentIndex(
            p.tipo == PulsantiPersonalizzati::Comando || p.tipo == PulsantiPersonalizzati::Report ? p.tipo : -1);
        m_comando[i]->setText(p.comando);
        m_parametro[i]->setText(p.parametro);
        connect(m_tipo[i], &QComboBox::activated, this, [this] { m_modificato = true; });
        connect(m_comando[i], &QLineEdit::textChanged, this, [this] { m_modificato = true; });
        connect(m_parametro[i], &QLineEdit::textChanged, this, [this] { m_modificato = true; });
    }
    m_modificato = false;
}

QAction *frmImpostaPulsanti::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

bool frmImpostaPulsanti::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn)
        MessaggioBarraStato(o->property("suggerimento").toString());
    return QDialog::eventFilter(o, e);
}

bool frmImpostaPulsanti::Ok()
{
    QList<PulsantiPersonalizzati::Impostazione> pulsanti;
    for (int i = 0; i < PulsantiPersonalizzati::Numero; ++i) {
        const int indice = m_tipo[i]->currentIndex();
        pulsanti.append(
            {indice < 0 ? m_tipoMemorizzato[i] : QString::number(indice), m_comando[i]->text(), m_parametro[i]->text()});
    }
    m_db.azzeraErrore();
    if (!PulsantiPersonalizzati::scriviTutti(m_db, pulsanti)) {
        // Nothing was written: the window keeps what was typed and its changes flag.
        erroreNonGestito(m_db.ultimoErrore().numero, windowTitle(), m_db.ultimoErrore().descrizione);
        return false;
    }
    for (int i = 0; i < PulsantiPersonalizzati::Numero; ++i)
        m_tipoMemorizzato[i] = pulsanti[i].tipo;
    m_modificato = false;
    return true;
}

void frmImpostaPulsanti::closeEvent(QCloseEvent *e)
{
    chiusuraConSalvataggio(e, m_modificato, windowTitle(), [this] { return Ok(); });
}
