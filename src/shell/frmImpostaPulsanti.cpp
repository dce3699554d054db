/*
 * Edits the type, command and parameter of the custom buttons kept in the company database. The
 * constructor loads one row of widgets per button, any edit raises m_modificato, and Ok writes all
 * the rows together. The same Ok serves the Save command and the question asked on closing. The
 * database is held by reference and must outlive the window.
 */
#include "shell/frmImpostaPulsanti.h"

#include "core/Avvisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/BarraStato.h"
#include "core/ui/ControlliForm.h"
#include "shell/PulsantiPersonalizzati.h"
#include "core/ui/StrumentiFinestra.h"
#include "ui_frmImpostaPulsanti.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QIcon>
#include <QLayout>
#include <QLineEdit>
#include <QToolBar>

frmImpostaPulsanti::frmImpostaPulsanti(DatabaseAzienda &db, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmImpostaPulsanti>())
    , m_db(db)
{
    ui->setupUi(this);
    // The rows are control arrays of the form: P1 is row 0.
    for (int i = 0; i < PulsantiPersonalizzati::Numero; ++i) {
        // Widgets are found by name, cmbTipo0 for the first row, and used at once: the form must
        // have all three for every row up to Numero.
        m_tipo[i] = findChild<QComboBox *>(QStringLiteral("cmbTipo%1").arg(i));
        m_comando[i] = findChild<QLineEdit *>(QStringLiteral("txtComando%1").arg(i));
        m_parametro[i] = findChild<QLineEdit *>(QStringLiteral("txtParametro%1").arg(i));
        for (QWidget *w : {static_cast<QWidget *>(m_tipo[i]),
                           static_cast<QWidget *>(m_comando[i]),
                           static_cast<QWidget *>(m_parametro[i])})
            w->installEventFilter(this);
    }

    // A dialog's command bar: Designer lays tool bars out in main windows only.
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("tlbStandard"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *salva = aggiungiStrumento(m_barra, "mnuSalva", QStringLiteral("Sa&lva"), "document-save-symbolic");
    QAction *esci = aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit-symbolic");
    connect(salva, &QAction::triggered, this, [this] { (void) Ok(); });
    connect(esci, &QAction::triggered, this, &QWidget::close);

    layout()->setMenuBar(m_barra);

    CentraForm(this);
    ImpostaScorciatoieMenu(m_barra);
    // Rows count from 0 and stored buttons from 1, so row 0 reads button 1. The signals are
    // connected after the texts are set, so loading does not count as a change.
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

frmImpostaPulsanti::~frmImpostaPulsanti() = default;

QAction *frmImpostaPulsanti::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

// Shows the hint of the row widget that receives the focus; the event then goes on to the base
// class, so focus works as usual.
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
        // A blank type has index -1 and is saved with the text read from the database; a known one
        // is saved as its index, for example "1".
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
    // The stored types now follow what was written, so a later save with a blank type repeats the
    // current value.
    for (int i = 0; i < PulsantiPersonalizzati::Numero; ++i)
        m_tipoMemorizzato[i] = pulsanti[i].tipo;
    m_modificato = false;
    return true;
}

// Ok's result tells the closing helper whether the save succeeded.
void frmImpostaPulsanti::closeEvent(QCloseEvent *e)
{
    chiusuraConSalvataggio(e, m_modificato, windowTitle(), [this] { return Ok(); });
}
