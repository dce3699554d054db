#pragma once

#include <QProgressDialog>

#include <functional>

class QWidget;

// The progress of a long read into a window (a reading file, a delivery file): modal to the
// window, with "Annulla". The callback the engines take shows (steps done, steps in all) and
// answers false once the user has cancelled.
class BarraAvanzamento
{
public:
    BarraAvanzamento(QWidget *finestra, const QString &testo);
    ~BarraAvanzamento();
    BarraAvanzamento(const BarraAvanzamento &) = delete;
    BarraAvanzamento &operator=(const BarraAvanzamento &) = delete;

    std::function<bool(int, int)> avanzamento();
    bool annullata() const { return m_barra.wasCanceled(); }

private:
    QProgressDialog m_barra;
};
