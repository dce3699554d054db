#pragma once

#include "controls/frmAnagraficaBase.h"
#include "items/AnagraficaListini.h"

#include <memory>

namespace Ui {
class frmAnagraficaListini;
}

// The price lists window: keeps [Anagrafica Listini]; opened from the command bar or by F3
// from a list-number field of another window, to which it returns the chosen number.
class frmAnagraficaListini final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmAnagraficaListini(QWidget *parent = nullptr);
    ~frmAnagraficaListini() override;

    AnagraficaListini &listini() const;
    void Azzera_Campi() override;
    void Stampa() override;

protected:
    QString formattaChiave(const QString &testo) const override;
    bool verificaChiave(const QString &chiave) override;
    bool chiaveAccettabile(const QString &chiave) const override { return AnagraficaListini::numeroValido(chiave); }
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void dopoCaricamento(const QVariantMap &riga) override;
    void nuovoRecord() override;
    bool verificaObbligatori() override;

private:
    bool valutaEsiste(const QString &codice);

    std::unique_ptr<Ui::frmAnagraficaListini> ui;
};
