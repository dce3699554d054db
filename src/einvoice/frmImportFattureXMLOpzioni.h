#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmImportFattureXMLOpzioni;
}
class DatabaseAzienda;

// The two SDI archive folders of an import: where browsing starts and where imported files go,
// kept as list indices in the settings of the import `nomeOggettoParametri` names.
class frmImportFattureXMLOpzioni final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmImportFattureXMLOpzioni(QWidget *parent = nullptr);
    ~frmImportFattureXMLOpzioni() override;

    void CaricaImpostazioni();
    void SalvaImpostazioni();
    void Ok();
    void MsgBar(const QString &testo, bool pausa);

    QString nomeOggettoParametri = QStringLiteral("magazzino");

private:
    std::unique_ptr<Ui::frmImportFattureXMLOpzioni> ui;
    DatabaseAzienda &m_db;
};
