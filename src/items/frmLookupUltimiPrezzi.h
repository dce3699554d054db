#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmLookupUltimiPrezzi;
}
class GestioneUltimiPrezzi;

// The last prices of one item for every customer and supplier; a confirmed row hands back its
// last price and discounts.
class frmLookupUltimiPrezzi final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmLookupUltimiPrezzi(QWidget *parent = nullptr);
    ~frmLookupUltimiPrezzi() override;

    double UltimoPrezzoSelezionato = 0;
    double UltimoSconto1Selezionato = 0;
    double UltimoSconto2Selezionato = 0;
    bool premutoOk = false;

    void ImpostaGriglia();
    void Azzera_Griglie();
    // The columns joined with "|"; `riga` (1 for the first) inserts there, 0 appends.
    void Aggiungi_Rigo_Griglia(const QString &testo, int riga = 0);
    Q_INVOKABLE void CaricaListaPrezzi(const QString &codiceArticolo);
    void Ok();
    void Chiudi();

private:
    std::unique_ptr<Ui::frmLookupUltimiPrezzi> ui;
    std::unique_ptr<GestioneUltimiPrezzi> m_ultimi;
};
