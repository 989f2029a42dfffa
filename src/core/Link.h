#pragma once

#include <QString>

#include <variant>
#include <vector>

/// One answer of a passage, as the story document describes it.
///
/// Only `link`, `name`, `shop`, `company`, `hiring`, `ending`, `moreGames`,
/// `logotype`, `interface` and `price` drive the game; every other field is
/// read from the document and carried unchanged. A default-constructed link
/// is what the game screen applies to move to a follow-up passage.
struct Link {
    qint64 isResume = 0;
    QString resumeType;
    qint64 resumeID = 0;
    qint64 isCompany = 0;
    qint64 companyID = 0;
    QString companyType;
    qint64 investor = 0;
    qint64 investorID = 0;
    qint64 creditCard = 0;
    QString name;
    /// The target passage; "caption|target" leads to "target". Empty keeps
    /// the story on the current passage.
    QString link;
    QString pid;
    QString logotype;
    QString price;
    QString interface;
    qint64 hasTurnedSteveDown = 0;
    qint64 hasTurnedLarryDown = 0;
    qint64 hasTurnedLeeDown = 0;
    qint64 isMercuryUnavailable = 0;
    qint64 isHyperionUnavailable = 0;
    qint64 isHighriseUnavailable = 0;
    qint64 isMercuryNeeded = 0;
    qint64 isHyperionNeeded = 0;
    qint64 isHighriseNeeded = 0;
    qint64 isSteveNeeded = 0;
    qint64 isLarryNeeded = 0;
    qint64 isLeeNeeded = 0;
    qint64 isVictorNeeded = 0;
    qint64 isEdNeeded = 0;
    qint64 isReedNeeded = 0;
    qint64 hasTurnedVictorDown = 0;
    qint64 hasTurnedEdDown = 0;
    qint64 hasTurnedReedDown = 0;
    qint64 deepLearning = 0;
    qint64 fourKSupport = 0;
    qint64 betaTesting = 0;
    qint64 isDeepLearningNeeded = 0;
    qint64 is4KSupportNeeded = 0;
    qint64 isBetaTestingNeeded = 0;
    qint64 areNeededPrivateInvestors = 0;
    qint64 disablePrivateInvestors = 0;
    qint64 endGame = 0;
    qint64 moreGames = 0;
    QString shop;
    qint64 timer = 0;
    qint64 isVenture = 0;
    qint64 venture = 0;
    qint64 ending = 0;
    qint64 conditions = 0;
    QString company;
    qint64 final = 0;
    bool hiring = false;

    /// The passage this answer leads to: the text after the first "|" when
    /// there is one, else the whole `link`.
    QString targetName() const;

    /// Every field by its code name, in declaration order (for tools and tests).
    using Member = std::variant<qint64 Link::*, QString Link::*, bool Link::*>;
    struct Field {
        const char* name;
        Member member;
    };
    static const std::vector<Field>& fields();
};
