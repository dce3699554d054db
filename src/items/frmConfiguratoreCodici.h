#pragma once

#include "items/clsConfiguratoreCodici.h"

#include <QDialog>

#include <memory>

namespace Ui {
class frmConfiguratoreCodici;
}
class GestoreCampi;
class QLabel;
class QLineEdit;

// Builds an item code element by element from a code structure, or proposes the next numeric
// code; the item window takes the confirmed code.
class frmConfiguratoreCodici final : public QDialog
{
    Q_OBJECT

public:
    explicit frmConfiguratoreCodici(QWidget *parent = nullptr);
    ~frmConfiguratoreCodici() override;

    void Ok();
    void Annulla();
    int ContaElementiNonValidi() const;
    void CaricaElementiStruttura(int indice);
    void ComponiCodiceArticolo();

    QString codiceArticolo;
    bool premutoOk = false;

    QLineEdit *txtValore(int i) const;
    QLabel *lblDesValore(int i) const;

private:
    void entrata(int i);
    bool uscita(int i);
    void mostraAttributi(int i);
    void sceltoAttributo();
    void aggiungiAttributo();
    void modificaAttributo();
    void eliminaAttributo();
    QString porzioneFino(int i) const;
    QString codiceCon(int i, const QString &testo) const;

    std::unique_ptr<Ui::frmConfiguratoreCodici> ui;
    clsConfiguratoreCodici m_configuratore;
    GestoreCampi *m_campi;
    QStringList m_codici; // parallel to the structure list; 0 is the generic progressive
    clsConfiguratoreCodici::Struttura m_struttura{};
    int m_tabellaCorrente = -1;
};
