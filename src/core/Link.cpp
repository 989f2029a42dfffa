#include "core/Link.h"

QString Link::targetName() const
{
    const qsizetype bar = link.indexOf(QLatin1Char('|'));
    return bar < 0 ? link : link.mid(bar + 1);
}

const std::vector<Link::Field>& Link::fields()
{
#define BRIMVALE_FIELD(f) Field{#f, &Link::f}
    static const std::vector<Field> all = {
        BRIMVALE_FIELD(isResume),
        BRIMVALE_FIELD(resumeType),
        BRIMVALE_FIELD(resumeID),
        BRIMVALE_FIELD(isCompany),
        BRIMVALE_FIELD(companyID),
        BRIMVALE_FIELD(companyType),
        BRIMVALE_FIELD(investor),
        BRIMVALE_FIELD(investorID),
        BRIMVALE_FIELD(creditCard),
        BRIMVALE_FIELD(name),
        BRIMVALE_FIELD(link),
        BRIMVALE_FIELD(pid),
        BRIMVALE_FIELD(logotype),
        BRIMVALE_FIELD(price),
        BRIMVALE_FIELD(interface),
        BRIMVALE_FIELD(hasTurnedSteveDown),
        BRIMVALE_FIELD(hasTurnedLarryDown),
        BRIMVALE_FIELD(hasTurnedLeeDown),
        BRIMVALE_FIELD(isMercuryUnavailable),
        BRIMVALE_FIELD(isHyperionUnavailable),
        BRIMVALE_FIELD(isHighriseUnavailable),
        BRIMVALE_FIELD(isMercuryNeeded),
        BRIMVALE_FIELD(isHyperionNeeded),
        BRIMVALE_FIELD(isHighriseNeeded),
        BRIMVALE_FIELD(isSteveNeeded),
        BRIMVALE_FIELD(isLarryNeeded),
        BRIMVALE_FIELD(isLeeNeeded),
        BRIMVALE_FIELD(isVictorNeeded),
        BRIMVALE_FIELD(isEdNeeded),
        BRIMVALE_FIELD(isReedNeeded),
        BRIMVALE_FIELD(hasTurnedVictorDown),
        BRIMVALE_FIELD(hasTurnedEdDown),
        BRIMVALE_FIELD(hasTurnedReedDown),
        BRIMVALE_FIELD(deepLearning),
        BRIMVALE_FIELD(fourKSupport),
        BRIMVALE_FIELD(betaTesting),
        BRIMVALE_FIELD(isDeepLearningNeeded),
        BRIMVALE_FIELD(is4KSupportNeeded),
        BRIMVALE_FIELD(isBetaTestingNeeded),
        BRIMVALE_FIELD(areNeededPrivateInvestors),
        BRIMVALE_FIELD(disablePrivateInvestors),
        BRIMVALE_FIELD(endGame),
        BRIMVALE_FIELD(moreGames),
        BRIMVALE_FIELD(shop),
        BRIMVALE_FIELD(timer),
        BRIMVALE_FIELD(isVenture),
        BRIMVALE_FIELD(venture),
        BRIMVALE_FIELD(ending),
        BRIMVALE_FIELD(conditions),
        BRIMVALE_FIELD(company),
        BRIMVALE_FIELD(final),
        BRIMVALE_FIELD(hiring),
    };
#undef BRIMVALE_FIELD
    return all;
}
