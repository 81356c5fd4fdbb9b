-- The file is UTF-8, whatever the client would assume.
SET NAMES utf8mb4;

-- record names every bidder of an item, each id followed by "|": a text of up to 16 MB,
-- which holds the id of every character a game database keeps, so a bid is never refused
-- for the number of those who bid before. Run again, it changes nothing.
ALTER TABLE `拍卖` MODIFY `record` MEDIUMTEXT NOT NULL DEFAULT '';
