#include "ShopController.h"

#include "widgets/UINavBar.h"
#include "bank/UITopUpController.h"
#include "core/ShopRules.h"
#include "platform/Analytics.h"
#include "platform/Log.h"
#include "platform/Strings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "widgets/TableView.h"
#include "platform/ui/View.h"
#include "core/Amounts.h"
#include "core/ShopCategories.h"
#include "core/StorageManager.h"
#include "widgets/UIDefaultButton.h"

#include <QPainter>

namespace {

// One of the four category tabs.
class CategoryTab : public Button {
public:
    CategoryTab(const QString& title, QWidget* parent) : Button(parent) { setText(title); }
    void setSelected(bool selected)
    {
        m_selected = selected;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_selected ? Color::hex(0x2859EB) : Color::hex(0x24283E));
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.setPen(m_selected ? Qt::white : Color::hex(0xBABABA));
        p.setFont(Fonts::bold(12));
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool m_selected = false;
};

// A product: its picture, name, price and buy button.
class ProductRow : public QWidget {
public:
    ProductRow(const Product& product, bool owned, std::function<void()> buy)
    {
        setObjectName(QStringLiteral("product_") + product.id);
        m_card = new View(this);
        m_card->setBackgroundColor(Color::hex(0x14161F));
        m_card->setCornerRadius(16);
        m_image = new ImageView(product.imageName, Images::ContentMode::AspectFit, m_card);
        m_title = new Label(QString(product.title).replace(QLatin1Char('\n'), QLatin1Char(' ')), Fonts::bold(18),
                            Qt::white, m_card);
        m_title->setNumberOfLines(0);
        m_price = new Label(QLatin1Char('$') + Amounts::formattedAmount(product.price), Fonts::extraBold(18),
                            Color::hex(0xB8E986), m_card);
        m_buy = new UIDefaultButton(m_card);
        m_buy->setObjectName(QStringLiteral("button_buy"));
        if (owned) {
            m_buy->setTitle(Strings::localized(QStringLiteral("shop_owned")));
            m_buy->setMainColour(Color::hex(0x4D4D4D));
            m_buy->setBackgroundColour(Color::hex(0x312F2F));
            m_buy->setHighlightedColour(Color::hex(0x443838));
            m_buy->setEnabled(false);
        } else {
            m_buy->setTitle(Strings::localized(QStringLiteral("shop_buy")).toUpper());
            QObject::connect(m_buy, &QAbstractButton::clicked, m_buy, std::move(buy));
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_card->setGeometry(20, 6, width() - 40, height() - 12);
        const int w = m_card->width();
        m_image->setGeometry(12, 12, 96, 96);
        m_title->setGeometry(120, 16, w - 136, 48);
        m_price->setGeometry(120, 66, w - 136, 26);
        m_buy->setGeometry(12, m_card->height() - 12 - 47, w - 24, 47);
    }

private:
    View* m_card;
    ImageView* m_image;
    Label* m_title;
    Label* m_price;
    UIDefaultButton* m_buy;
};

} // namespace

ShopController::ShopController(QWidget* parent)
    : Screen(parent), view_navBar(new UINavBar(this)),
      label_title(new Label(Strings::localized(QStringLiteral("shop_title")), Fonts::extraBold(28), Qt::white, this)),
      tableView(new TableView(this))
{
    setObjectName(QStringLiteral("shop"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Color::hex(0x0B0D15));
    setPalette(p);
    refreshMoney();
}

void ShopController::viewDidLoad()
{
    connect(view_navBar, &UINavBar::backTapped, this, [this] {
        if (NavigationController* nav = navigationController())
            nav->pop(true);
    });
    for (int i = 0; i < ShopCategories::count; ++i) {
        auto* tab = new CategoryTab(ShopCategories::fromIndex(i)->title(), this);
        tab->setObjectName(QStringLiteral("category_%1").arg(i));
        connect(tab, &QAbstractButton::clicked, this, [this, i] { showCategory(i); });
        button_categories.append(tab);
    }
    tableView->setNumberOfRows([this] { return int(m_products.size()); });
    tableView->setCellForRow([this](int row) { return makeRow(m_products.at(row)); });
    tableView->setLengthForRow([](int, int) { return 180; });
    tableView->setAllowsSelection(false);
    showCategory(ShopCategories::fromIndex(activeIndex) ? activeIndex : 0);
}

void ShopController::viewDidAppear(bool)
{
    refreshMoney();
    layoutSubviews();
}

void ShopController::showCategory(int index)
{
    const auto category = ShopCategories::fromIndex(index);
    if (!category)
        return;
    activeIndex = index;
    for (int i = 0; i < button_categories.size(); ++i)
        static_cast<CategoryTab*>(button_categories[i])->setSelected(i == index);
    m_products = category->products();
    tableView->reloadData();
}

void ShopController::refreshMoney()
{
    view_navBar->setMoney(StorageManager::shared().totalMoney());
}

QWidget* ShopController::makeRow(const Product& product)
{
    return new ProductRow(product, ShopRules::isOwned(product), [this, product] { purchase(product); });
}

void ShopController::purchase(const Product& product)
{
    const ShopRules::Purchase outcome = ShopRules::purchase(product, fromGameScreen);
    if (outcome.outcome == ShopRules::Purchase::Outcome::Short) {
        UITopUpController::pushOn(this, true, [this](qint64, qint64) { refreshMoney(); });
        return;
    }
    refreshMoney();
    layoutSubviews();
    if (onPurchase)
        onPurchase(product, outcome.followUp);
    if (fromGameScreen) {
        // Back to the screen that opened the shop.
        if (NavigationController* nav = navigationController()) {
            const QList<Screen*> screens = nav->screens();
            const int index = int(screens.indexOf(this));
            if (index > 0)
                nav->popTo(screens.at(index - 1), true);
        }
        return;
    }
    tableView->reloadData();
}

void ShopController::layoutSubviews()
{
    view_navBar->setGeometry(0, 0, width(), 76);
    label_title->setGeometry(20, 84, width() - 40, 36);
    const int tabWidth = (width() - 40 - 3 * 8) / 4;
    for (int i = 0; i < button_categories.size(); ++i)
        button_categories[i]->setGeometry(20 + i * (tabWidth + 8), 132, tabWidth, 36);
    tableView->setGeometry(0, 180, width(), height() - 180);
}
