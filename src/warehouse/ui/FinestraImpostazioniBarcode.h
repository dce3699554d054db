#pragma once

#include <QDialog>

class QToolBar;

// A barcode settings window: the form's bar with "mnuSalva" and "mnuEsci", a save that tells
// its failure, and a close that offers to save what was changed.
class FinestraImpostazioniBarcode : public QDialog
{
    Q_OBJECT

public:
    // Writes the window's choices; false when they were not written.
    [[nodiscard]] virtual bool Salva_Record() = 0;
    void Salva();
    bool Modificato = false;

protected:
    explicit FinestraImpostazioniBarcode(QWidget *parent = nullptr);

    // After the form is set up: the save and exit tools on its bar.
    void preparaBarra(QToolBar *barra);
    void closeEvent(QCloseEvent *e) override;
};
