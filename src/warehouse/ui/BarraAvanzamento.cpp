/*
 * Shows a long read's progress and holds the wait cursor for as long as the object lives.
 */
#include "warehouse/ui/BarraAvanzamento.h"

#include "core/Avvisi.h"

#include <QApplication>

BarraAvanzamento::BarraAvanzamento(QWidget *finestra, const QString &testo)
    : m_barra(testo, QStringLiteral("Annulla"), 0, 0, finestra)
{
    m_barra.setObjectName(QStringLiteral("prbAvanzamento"));
    if (finestra)
        m_barra.setWindowTitle(finestra->windowTitle());
    m_barra.setWindowModality(Qt::WindowModal);
    // Short reads end before the bar would flash up.
    m_barra.setMinimumDuration(400);
    avvisi().cursoreAttesa(true);
}

BarraAvanzamento::~BarraAvanzamento()
{
    avvisi().cursoreAttesa(false);
    m_barra.reset();
}

std::function<bool(int, int)> BarraAvanzamento::avanzamento()
{
    // The callback captures this object, so it must not be called after the bar is destroyed.
    return [this](int fatti, int tutti) {
        if (m_barra.maximum() != tutti)
            m_barra.setMaximum(tutti);
        // Steps past the total are capped: 12 of 10 shows 10.
        m_barra.setValue(qMin(fatti, tutti));
        // Lets a click on "Annulla" be handled during the read, before the answer below.
        QApplication::processEvents();
        return !m_barra.wasCanceled();
    };
}
