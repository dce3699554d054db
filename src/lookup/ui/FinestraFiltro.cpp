#include "lookup/ui/FinestraFiltro.h"

#include "controls/ui/GestoreCampi.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ui/ControlliRicerca.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

FinestraFiltro::FinestraFiltro(QWidget *parent)
    : QDialog(parent)
    , m_campi(new GestoreCampi(this))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

void FinestraFiltro::suggerimento(QWidget *campo, const QString &testo)
{
    m_campi->aggiungi(campo,
                      qobject_cast<QLineEdit *>(campo) ? GestoreCampi::Aspetto::Campo : GestoreCampi::Aspetto::Proprio);
    m_campi->alFocus(campo, [this, testo] { messaggio(testo); });
}

void FinestraFiltro::messaggio(const QString &testo)
{
    if (auto *l = findChild<QLabel *>(QStringLiteral("lblMessaggi")))
        l->setText(testo);
}

void FinestraFiltro::completa()
{
    ImpostaControlliForm(this, 315);
    adjustSize();
    CentraForm(this);
}

void FinestraFiltro::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        conferma();
        return;
    }
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}
