#pragma once

#include "controls/ui/frmRegistroBase.h"

#include <memory>

namespace Ui {
class frmZoneSottozone;
}

class AnagraficaDueLivelli;

// Zones and their subzones on one screen over [Zone Sottozone]: a zone code with no subzone
// edits the zone's own row, a subzone code the subzone's row.
class frmZoneSottozone final : public frmRegistroBase
{
    Q_OBJECT

public:
    explicit frmZoneSottozone(QWidget *parent = nullptr);
    ~frmZoneSottozone() override;

    void Azzera_Campi() override;
    void Localizza_Sottozona();
    void SetCampiZona();

protected:
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override { return QStringLiteral(" Digitare la Descrizione della zona"); }
    void dopoStatoChiave() override;
    void dopoCaricamento(const QVariantMap &riga) override;
    void nuovoRecord() override;
    void leggiSpeciali(QVariantMap &valori) const override;
    void mostraSpeciali(const QVariantMap &riga) override;
    bool verificaCancellazione() override;
    void F4Chiave() override;

private:
    bool inSottozona() const;
    AnagraficaDueLivelli &zone() const;

    std::unique_ptr<Ui::frmZoneSottozone> ui;
};
