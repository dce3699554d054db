#pragma once

#include "controls/ui/FinestraStampa.h"

#include <memory>

namespace Ui {
class frmGenerazioneListiniDiba;
}
class PannelloDistinte;
class QLabel;

// "Generazione listini da distinte basi": the bills of a group and code range valued, and
// their values written as the prices of a list with a variation, new discounts and rounding.
class frmGenerazioneListiniDiba final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmGenerazioneListiniDiba(QWidget *parent = nullptr);
    ~frmGenerazioneListiniDiba() override;

    // The run (the tool "mnuElabora" and Enter).
    bool Stampa() override;
    void Init_Combo();
    // The progress text in the window's status bar; "Pronto" for none.
    void MsgBar(const QString &testo, bool pausa);

    void done(int r) override;

private:
    bool validaListino();
    void variazioneScelta(int posizione);
    void CaricaOpzioni();
    void SalvaOpzioni();

    std::unique_ptr<Ui::frmGenerazioneListiniDiba> ui;
    PannelloDistinte *m_pannello = nullptr;
    QLabel *m_stato = nullptr;
};
