/*
 * Shows the program's messages and questions as QMessageBox dialogs and drives the wait cursor,
 * the beep and the status text. messaggio and domanda follow the same path: build the box, find
 * the window that asks, settle the title and the width, centre the box over that window, then run
 * it. The window must be found before the box runs, because the box takes the focus. The flag
 * m_attesa, shared by cursoreAttesa and messaggio, records whether this object has an override
 * cursor in place.
 */
#include "core/ui/AvvisiQt.h"

#include <QApplication>
#include <QGridLayout>
#include <QMdiSubWindow>
#include <QMessageBox>

namespace {

QMessageBox::Icon iconaQt(Avvisi::Icona i)
{
    switch (i) {
    case Avvisi::Icona::Informazione:
        return QMessageBox::Information;
    case Avvisi::Icona::Avviso:
        return QMessageBox::Warning;
    case Avvisi::Icona::Critico:
        return QMessageBox::Critical;
    case Avvisi::Icona::Domanda:
        return QMessageBox::Question;
    case Avvisi::Icona::Nessuna:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton pulsanteQt(Avvisi::Risposta r)
{
    switch (r) {
    case Avvisi::Risposta::Ok:
        return QMessageBox::Ok;
    case Avvisi::Risposta::Annulla:
        return QMessageBox::Cancel;
    case Avvisi::Risposta::Si:
        return QMessageBox::Yes;
    case Avvisi::Risposta::No:
        return QMessageBox::No;
    case Avvisi::Risposta::Riprova:
        return QMessageBox::Retry;
    }
    return QMessageBox::Ok;
}

// The window that asks: the MDI child or the dialog holding the focus, else the active window.
QWidget *finestraCheChiede()
{
    // An MDI child is not a window in Qt's sense, so isWindow() alone would climb past it to the
    // main window; the cast stops the walk at the child.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow *>(w) || w->isWindow())
            return w;
    return QApplication::activeWindow();
}

// A procedure's own name ("Metodo ImportFatturaXML") tells the user nothing: the box takes the
// caption of the window that asks instead.
QString titoloPerUtente(const QString &titolo, QWidget *chiede)
{
    // Three sources in order: the given title, the caption of the asking window, the application's
    // display name. A blank title is treated like a procedure name.
    if (!titolo.trimmed().isEmpty() && !titolo.startsWith(QLatin1String("Metodo ")))
        return titolo;
    if (chiede) {
        const QString didascalia = chiede->windowTitle().trimmed();
        if (!didascalia.isEmpty())
            return didascalia;
    }
    return QApplication::applicationDisplayName();
}

// A box as wide as its title, so the title bar shows it whole.
void larghezzaTitolo(QMessageBox &box)
{
    auto *griglia = qobject_cast<QGridLayout *>(box.layout());
    if (!griglia)
        return;
    // Room for the frame's icon and buttons beside the text.
    const int larghezza = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 160;
    // QMessageBox lays itself out on a grid, so a zero-height spacer in a new last row, spanning
    // all columns, forces a minimum width. With a title 240 pixels wide the spacer asks for 400.
    // The layout takes ownership of the spacer.
    griglia->addItem(new QSpacerItem(larghezza, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                     griglia->rowCount(),
                     0,
                     1,
                     griglia->columnCount());
}

// The title goes in first because larghezzaTitolo measures the window title already set on the
// box.
void prepara(QMessageBox &box, const QString &titolo, QWidget *chiede)
{
    box.setWindowTitle(titoloPerUtente(titolo, chiede));
    larghezzaTitolo(box);
}

// A message box opens over the middle of the window that asks, not of the screen or of the
// main window around it.
void centraSuChiede(QMessageBox &box, QWidget *chiede)
{
    if (!chiede || !chiede->isVisible())
        return;
    // The box has not been shown yet, so it is given its final size here; the half width and half
    // height below depend on it.
    box.adjustSize();
    const QPoint centro = chiede->mapToGlobal(chiede->rect().center());
    box.move(centro - QPoint(box.width() / 2, box.height() / 2));
}

} // namespace

void AvvisiQt::messaggio(const QString &testo, const QString &titolo, Icona icona)
{
    // Only the cursor is lifted while the box is open, so the user gets a normal pointer; m_attesa
    // stays true and the wait cursor is put back afterwards.
    const bool attesa = m_attesa;
    if (attesa)
        QApplication::restoreOverrideCursor();
    QMessageBox box(iconaQt(icona), titolo, testo, QMessageBox::Ok, QApplication::activeWindow());
    QWidget *chiede = finestraCheChiede();
    prepara(box, titolo, chiede);
    centraSuChiede(box, chiede);
    box.exec();
    if (attesa)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

Avvisi::Risposta AvvisiQt::domanda(
    const QString &testo, const QString &titolo, Pulsanti pulsanti, Icona icona, Risposta predefinita)
{
    QMessageBox::StandardButtons b;
    switch (pulsanti) {
    case Pulsanti::Ok:
        b = QMessageBox::Ok;
        break;
    case Pulsanti::OkAnnulla:
        b = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case Pulsanti::SiNo:
        b = QMessageBox::Yes | QMessageBox::No;
        break;
    case Pulsanti::SiNoAnnulla:
        b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case Pulsanti::RiprovaAnnulla:
        b = QMessageBox::Retry | QMessageBox::Cancel;
        break;
    }
    QMessageBox box(iconaQt(icona), titolo, testo, b, QApplication::activeWindow());
    // The default must be one of the buttons chosen above; Qt ignores one that the box does not
    // contain.
    box.setDefaultButton(pulsanteQt(predefinita));
    QWidget *chiede = finestraCheChiede();
    prepara(box, titolo, chiede);
    centraSuChiede(box, chiede);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Risposta::Ok;
    case QMessageBox::Yes:
        return Risposta::Si;
    case QMessageBox::No:
        return Risposta::No;
    case QMessageBox::Retry:
        return Risposta::Riprova;
    // Cancel ends here, along with any result not listed above.
    default:
        return Risposta::Annulla;
    }
}

void AvvisiQt::beep()
{
    QApplication::beep();
}

void AvvisiQt::cursoreAttesa(bool attivo)
{
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Repeating the
    // current state does nothing: on, on, off makes one push and one pop.
    if (attivo == m_attesa)
        return;
    m_attesa = attivo;
    if (attivo)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void AvvisiQt::barraStato(const QString &testo)
{
    // Without a callback set, the text is dropped.
    if (alCambioBarraStato)
        alCambioBarraStato(testo);
}
