#pragma once

/// What a card is made of: plastic for the Classic, Gold, Platinum and Black
/// tiers, metal for the Private tier alone.
enum class CardMaterial { plastic, metal };
